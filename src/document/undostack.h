#pragma once
// The undo store of a document: one stack of snapshots per kind and the order in which the
// snapshots were pushed, so that undo restores whatever kind was taken last.

#include "record/dotstruct.h"
#include "record/recordtypes.h"
#include "settings/datasetdlg.h"
#include "settings/initsetdlg.h"
#include "settings/sensorsetdlg.h"

#include <vector>

// The kinds, as SaveUndo takes them and m_vecOrder keeps them.
enum UndoKind : int {
    kUndoData = 0,
    kUndoProjectInfo = 1,
    kUndoSet = 2,
    kUndoSensor = 4,
    kUndoView = 8,
    kUndoGraph = 16,
    kUndoMark = 32,
};

// Every reading of the working record, shared with it until either changes.
struct CData_UNDO_Struct {
    ReadingArray m_data;
};

// The project information, with the gauge kinds that a change of the test kind resets.
struct CProjectInfo_UNDO_Struct {
    CInitSetDlg m_info;
    char m_gaugeKind[16] = {};
    bool m_bSettlement[16] = {};
};

// The loading scheme with its conversion block, the load unit, the command variant, the
// readings' oil pressures (the conversion dialog marks them for recomputation) and their
// loads (a changed measured-load factor rescales them).
struct CSet_UNDO_Struct {
    CDataSetDlg m_set;
    int m_nLoadUnit = 0;
    int m_nCommandVariant = 0;
    std::vector<float> m_pressures;
    std::vector<float> m_loads;
    float m_fLoadFactor = 1.0f;
};

// The gauge settings with the document's gauge-availability flags, which OK rewrites.
struct CSensor_UNDO_Struct {
    CSensorSetDlg m_sensor;
    bool m_bAvailable[16] = {};
};

struct CView_UNDO_Struct {
    unsigned char m_bCurveReversed = 0;
};

// Load-axis and settlement-axis maxima of the first six charts, pair by pair.
struct CGraph_UNDO_Struct {
    float m_fAxisMax[12] = {};
};

// The Q-s chart's marks, texts included.
struct CMark_UNDO_Struct {
    std::vector<Mark_Struct> m_marks;
};

struct CUndoStack_Struct {
    std::vector<CData_UNDO_Struct> m_vecData;
    std::vector<CProjectInfo_UNDO_Struct> m_vecProjectInfo;
    std::vector<CSet_UNDO_Struct> m_vecSet;
    std::vector<CSensor_UNDO_Struct> m_vecSensor;
    std::vector<CView_UNDO_Struct> m_vecView;
    std::vector<CGraph_UNDO_Struct> m_vecGraph;
    std::vector<CMark_UNDO_Struct> m_vecMark;
    std::vector<int> m_vecOrder;
};

// What SaveUndo did for one caller, so that the caller withdraws only its own snapshot.
struct CUndoTicket {
    int kind = -1;
    bool pushed = false;
    size_t orderSize = 0;   // length of m_vecOrder right after the push
};
