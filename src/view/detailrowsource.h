#pragma once
// The detail table's body texts, formatted from the working record when the table shows them.
// The layout, the interval sums, the oil pressures and the phase colours are taken at the fill
// (as the written cells once were); the readings are read under the record lock.

#include "grid/gridctrl.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class CVOK_QKIVDoc;

class CDetailRowSource : public IGridCellSource {
public:
    struct Layout {
        int leadCount = 3;
        int timeCol = -1, intervalCol = 1, pressureCol = -1, loadCol = 2;
        int gaugeColumns = 0;           // the columns before the averages
        std::vector<int> gaugeOrder;    // the channel of each gauge column
        int pileTopGauges = 0;          // the last ones of gaugeOrder
        bool twoGroups = false;
        bool pileTopAverages = false;
        bool threeDecimals = false;     // gauges and averages of a one-decimal-setting kind
        bool loadInKPa = false;
        float plateArea = 1.0f;
        bool intervalShowsTime = false; // a running acquisition shows the reading times
    };

    explicit CDetailRowSource(const CVOK_QKIVDoc* doc) : m_pDocument(doc) {}

    // Takes the layout and the values fixed at a fill: rows with leading texts, with readings,
    // the interval sums, the shown oil pressures and where the unloading colours start.
    void Capture(const Layout& layout, int leadingRows, int readingRows, std::vector<int> intervals,
                 std::vector<float> pressures, int leadUnloadFrom, int gaugeUnloadFrom);

    // Rows the table gained ahead of the record: they show nothing and the rows below them
    // show the readings they showed before, until the next capture.
    void RowsInserted(int nRow, int count) { m_inserted.emplace_back(nRow, count); }

    QString CellText(int nRow, int nCol) const override;
    COLORREF CellTextColor(int nRow, int nCol) const override;
    std::optional<QStringList> WidestTexts(int nCol, const std::vector<int>& rows) const override;

private:
    // What a cell shows of a reading: a number in a printf format, the reading's time, or nothing.
    struct Shown {
        const char* format = nullptr;
        bool integer = false;           // the format takes the number as an int
        double number = 0.0;
        const QString* text = nullptr;  // valid while the record lock is held
        QString Text() const;
    };
    // Read under the record lock.
    Shown ShownAt(int nRow, int nCol) const;
    Shown ReadingShown(int i, int col) const;
    Shown AverageShown(int i, int col) const;
    float ShownLoad(float kn) const { return m_layout.loadInKPa ? kn / m_layout.plateArea : kn; }
    bool IsGaugeColumn(int col) const;
    int ReadingIndex(int nRow) const;  // -1 where no reading shows

    const CVOK_QKIVDoc* m_pDocument;
    Layout m_layout;
    int m_nLeadingRows = 0;
    int m_nReadingRows = 0;
    std::vector<int> m_intervals;
    std::vector<float> m_pressures;
    int m_nLeadUnloadFrom = 0;
    int m_nGaugeUnloadFrom = 0;
    std::vector<std::pair<int, int>> m_inserted;  // (first row, count) in insertion order
};
