/*
 * Builds a document in memory and opens the view on it without reading a file. A test first calls
 * setKind, because setRows and setLevels place their gauge values by the channels it stores, then
 * fills in the rows and at last calls open(). The application context and the home directory are
 * exchanged around each test, and they have to be in place before the document is created and
 * until it is gone.
 */
#pragma once
// Test documents of each kind group, recomputed as the file reader leaves them, and the main
// view opened on them on the offscreen platform.

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/prompt.h"
#include "print/printsetdlg.h"
#include "record/testrecord.h"
#include "view/vok_qkivview.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Gauge values beyond the channels given to setKind are ignored, and channels without a value keep
// the reading's default.
struct Row {
    float control;
    std::vector<float> gauges;  // gauges 1.. in channel order
    float load = -1.0f;         // -1: the control load
    const char* time = nullptr;
};

class ViewTest : public ::testing::Test {
protected:
    // The environment variable points to a temporary directory, so settings of the real home are
    // not used.
    void SetUp() override
    {
        m_previousHome = qgetenv("VOK_QKIV_HOME");
        qputenv("VOK_QKIV_HOME", m_dir.path().toLocal8Bit());
        m_app.m_pOutputSettings = &m_printSet;
        AfxSetAppContext(&m_app);
        // No view test opens the real print dialog; a print command is cancelled there.
        m_printDialog = CVOK_QKIVView::printDialogRunner();
        CVOK_QKIVView::printDialogRunner() = [](QPrinter&, CVOK_QKIVView::CPrintInfo&) { return false; };
        doc = std::make_unique<CVOK_QKIVDoc>();
    }
    void TearDown() override
    {
        // The view works on a plain pointer to the document, so it goes first. The document
        // follows while the context is still set.
        view.reset();
        doc.reset();
        AfxSetAppContext(nullptr);
        CVOK_QKIVView::printDialogRunner() = m_printDialog;
        qputenv("VOK_QKIV_HOME", m_previousHome);
    }

    static const char* kindName(int kind)
    {
        static const char* const names[] = {"单桩竖向抗压", "单桩竖向抗拔", "岩石锚杆抗拔", "自平衡", "复合地基",
                                            "浅层平板", "深层平板", "原位试验-土层", "原位试验-岩基", "岩基荷载"};
        // The index is not checked: kind must be 0 to 9.
        return names[kind];
    }

    // Kind, gauges in use (channel, direction code for the self-balanced kind), column mode.
    void setKind(int kind, const std::vector<std::pair<int, int>>& gauges, bool showTime = true,
                 bool showPressure = true)
    {
        CTestRecord& r = doc->m_WorkRecord;
        doc->m_dlgInitSet.m_nTestType = kind;
        doc->m_dlgInitSet.m_strTestType = QString::fromUtf8(kindName(kind));
        r.m_testType = doc->m_dlgInitSet.m_strTestType;
        doc->m_dlgDataSet.m_bShowTime = showTime ? 1 : 0;
        doc->m_dlgDataSet.m_bShowPressure = showPressure ? 1 : 0;
        // All 16 channels are cleared first, so a second call on the same document keeps no gauge
        // of the earlier kind.
        for (int i = 0; i < 16; ++i) {
            doc->m_dlgSensorSet.m_bEnable[i] = 0;
            r.m_inUse[i] = false;
            r.m_gaugeKind[i] = '0';
        }
        for (auto [ch, dir] : gauges) {
            doc->m_dlgSensorSet.m_bEnable[ch] = 1;
            doc->m_dlgSensorSet.m_nDirection[ch] = dir;
            doc->m_dlgSensorSet.m_bSettlement[ch] = dir != 0;
            r.m_inUse[ch] = true;
            // Kinds 1 and 2 and the direction 0 gauges of kind 3 get '3', all others '2'. Kind 3
            // with directions 0 and 1 thus has one of each.
            r.m_gaugeKind[ch] = (kind == 1 || kind == 2 || (kind == 3 && dir == 0)) ? '3' : '2';
        }
        m_gauges = gauges;
    }

    void setRows(const std::vector<Row>& rows)
    {
        CTestRecord& r = doc->m_WorkRecord;
        // Calling this again replaces the record instead of adding to it.
        r.ReplaceReadings({});
        int minute = 0;
        for (const Row& row : rows) {
            Data_Struct d;
            d.control = row.control;
            d.load = row.load < 0 ? row.control : row.load;
            d.pressure = row.control / 10.0f;
            d.time = row.time ? QString::fromLatin1(row.time)
                              : QString::asprintf("%02d:%02d:00", 8 + minute / 60, minute % 60);
            // The clock also advances for rows with their own time, so a default time depends only
            // on the row's position: row 10 is at 08:50:00.
            minute += 5;
            for (size_t k = 0; k < row.gauges.size() && k < m_gauges.size(); ++k)
                d.gauge[m_gauges[k].first] = row.gauges[k];
            r.InsertReadings(r.m_data.size(), true, {d});
        }
        r.m_version = 1;  // the current layout: the header cells stand as set
        r.m_savedData = r.m_allData;
        // The derived tables are computed once, after the last reading is in.
        r.RecalculateAll();
        doc->m_bOpened = true;
    }

    // Loads rising by 100 kN per level, `perLevel` readings each, settlement growing.
    void setLevels(int levels, int perLevel, float drop = 0.0f)
    {
        std::vector<Row> rows;
        float s = 0;
        for (int l = 0; l < levels; ++l)
            for (int k = 0; k < perLevel; ++k) {
                // The settlement grows with each reading, not with each level, and gauge i lies
                // 0.01 * i above it. Four levels of three give loads 0 to 300 and end at 1.2 on
                // the first gauge.
                s += 0.1f;
                std::vector<float> g;
                for (size_t i = 0; i < m_gauges.size(); ++i) g.push_back(s + 0.01f * float(i));
                rows.push_back({100.0f * float(l), g});
            }
        // A positive drop adds one last reading at that load, with all gauges at the final
        // settlement.
        if (drop > 0) rows.push_back({drop, std::vector<float>(m_gauges.size(), s)});
        setRows(rows);
    }

    CVOK_QKIVView& open()
    {
        // The new view is built before the assignment destroys the old one, so for a moment both
        // exist on the same document.
        view = std::make_unique<CVOK_QKIVView>(doc.get());
        view->OnInitialUpdate();
        return *view;
    }

    CGridCtrl& detail() { return *view->DetailGrid(); }
    CGridCtrl& summary() { return *view->SummaryGrid(); }
    QString cell(CGridCtrl& g, int r, int c) { return g.GetItemText(r, c); }
    bool locked(CGridCtrl& g, int r, int c) { return g.GetCell(r, c)->m_bLocked != 0; }
    // Origin and extent of the merged block holding (r, c).
    std::pair<CCellID, CCellID> block(CGridCtrl& g, int r, int c)
    {
        CCellID o, l;
        g.GetMergeBlock(r, c, o, l);
        return {o, l};
    }

    // Makes the document's selected standard a DBJ15-60-2008 one, or not.
    void selectDbj15(bool on)
    {
        for (int s = 0; s < 40; ++s) {
            doc->m_dlgDataSet.m_nStandard = s;
            // The first match stays selected. Whether there is one depends on the kind, so setKind
            // has to come first.
            if (doc->IsDBJ15Standard() == on) return;
        }
        FAIL() << "no such standard for the kind";
    }

    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    CAppContext m_app;
    CPrintSetDlg m_printSet;
    ScriptedPrompt prompt;
    std::unique_ptr<CVOK_QKIVDoc> doc;
    std::unique_ptr<CVOK_QKIVView> view;
    std::vector<std::pair<int, int>> m_gauges;
    std::function<bool(QPrinter&, CVOK_QKIVView::CPrintInfo&)> m_printDialog;
};
