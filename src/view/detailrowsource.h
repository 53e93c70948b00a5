#pragma once
// The detail table's body texts, formatted from the working record when the table shows them.
// The layout, the interval sums, the oil pressures and the phase colours are taken at the fill
// (as the written cells once were); the readings are read under the record lock.

#include "grid/gridctrl.h"
#include "record/recordtypes.h"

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

    // Takes the layout and the values fixed at a fill: rows with leading texts, the reading of
    // the full set each row shows, the interval sums, the shown oil pressures and where the
    // unloading colours start.
    void Capture(const Layout& layout, int leadingRows, std::vector<size_t> shownReadings,
                 std::vector<int> intervals, std::vector<float> pressures, int leadUnloadFrom,
                 int gaugeUnloadFrom);

    // The reading of the full set that a table row shows until the next capture, npos for
    // none: the record's own rows change with each sample of a running test.
    size_t ShownReading(int nRow) const;
    // True when no row shows the reading right before the one of nRow: the filtered view the
    // rows were laid out by hides it.
    bool HidesReadingBefore(int nRow) const;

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
    // Row i of the fill, which shows the reading d.
    Shown ReadingShown(int i, const Data_Struct& d, int col) const;
    // The averages of the reading at index of the full set, from the record's rows of now.
    Shown AverageShown(size_t index, int col) const;
    float ShownLoad(float kn) const { return m_layout.loadInKPa ? kn / m_layout.plateArea : kn; }
    bool IsGaugeColumn(int col) const;
    int ReadingIndex(int nRow) const;  // -1 where no reading shows

    const CVOK_QKIVDoc* m_pDocument;
    Layout m_layout;
    int m_nLeadingRows = 0;
    std::vector<size_t> m_shownReadings;  // of each row with a reading
    std::vector<int> m_intervals;
    std::vector<float> m_pressures;
    int m_nLeadUnloadFrom = 0;
    int m_nGaugeUnloadFrom = 0;
    std::vector<std::pair<int, int>> m_inserted;  // (first row, count) in insertion order
};
