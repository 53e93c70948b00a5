#pragma once
// The columns of a Word detail table, as the ordinary and the self-balanced writers choose
// them: the leading columns, the gauge groups with their headings, the mean groups with the
// detail rows behind them, and the remark column.

#include "report/wordoffice.h"

#include <QString>

#include <vector>

struct CWordOffice::DetailLayout {
    struct GaugeGroup {
        QString heading;
        std::vector<int> channels;   // 0-based, in column order
    };
    struct MeanGroup {
        QString heading;
        std::vector<Xtable_Struct> rows;   // one per reading
    };

    bool v9 = false;
    bool control = true, time = false, interval = true, pressure = false, load = true;
    bool remark = false;
    bool figures[3] = {true, true, true};   // "本次", "累计", "本级"
    bool threeDecimals = false;
    std::vector<GaugeGroup> gauges;
    std::vector<MeanGroup> means;
    std::vector<int> minutes;               // scheduled interval of every reading
    QString unit;                           // "(kN)" or "(kPa)"

    // The switches of the output settings and the data settings (not for the V9 writers).
    void TakeSwitches(CVOK_QKIVDoc* pDoc);

    int leadingCount() const { return int(control) + int(time) + int(interval) + int(pressure) + int(load); }
    int figureCount() const { return int(figures[0]) + int(figures[1]) + int(figures[2]); }
    int gaugeCount() const
    {
        int n = 0;
        for (const GaugeGroup& g : gauges) n += int(g.channels.size());
        return n;
    }
    int columnCount() const
    {
        return leadingCount() + gaugeCount() + figureCount() * int(means.size()) + int(remark);
    }
};
