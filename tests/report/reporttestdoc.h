#pragma once
// A document with a small test for the report writers, the program folder in a temporary
// folder and the output settings at their defaults; and the saved Word tables read back.

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "platform/officezip.h"
#include "platform/prompt.h"
#include "print/printsetdlg.h"
#include "report/wordoffice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

// Texts in failure messages as UTF-8.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace reporttest {

inline QString u(const char* text) { return QString::fromUtf8(text); }

// One cell of a saved table: its text, the grid columns it spans, its vertical merge
// ("restart", "continue" or empty), and whether its row repeats on every page.
struct Cell {
    QString text;
    int span = 1;
    QString vmerge;
    bool headingRow = false;
    double width = 0;   // points
};
using Table = std::vector<std::vector<Cell>>;

inline QString textOf(pugi::xml_node n)
{
    QString out;
    for (pugi::xpath_node p : n.select_nodes(".//w:p")) {
        if (!out.isEmpty()) out += QLatin1Char('\n');
        pugi::xpath_node_set runs = p.node().select_nodes(".//w:t|.//w:br");
        runs.sort();
        for (pugi::xpath_node t : runs)
            out += std::strcmp(t.node().name(), "w:br") == 0 ? QStringLiteral("\n")
                                                              : QString::fromUtf8(t.node().text().get());
    }
    return out;
}

// The top-level tables of the saved document's body, in order.
inline std::vector<Table> tablesOf(const QString& docx)
{
    std::vector<Table> tables;
    const auto parts = officetest::readZip(docx);
    auto it = parts.find(QStringLiteral("word/document.xml"));
    if (it == parts.end()) return tables;
    pugi::xml_document xml;
    officetest::parseXml(xml, it->second);
    for (pugi::xml_node tbl : xml.child("w:document").child("w:body").children("w:tbl")) {
        Table t;
        for (pugi::xml_node tr : tbl.children("w:tr")) {
            std::vector<Cell> row;
            for (pugi::xml_node tc : tr.children("w:tc")) {
                Cell c;
                c.text = textOf(tc);
                pugi::xml_node pr = tc.child("w:tcPr");
                if (pugi::xml_node g = pr.child("w:gridSpan")) c.span = g.attribute("w:val").as_int();
                if (pugi::xml_node v = pr.child("w:vMerge"))
                    c.vmerge = v.attribute("w:val") ? QStringLiteral("restart") : QStringLiteral("continue");
                c.headingRow = bool(tr.child("w:trPr").child("w:tblHeader"));
                c.width = pr.child("w:tcW").attribute("w:w").as_double() / 20.0;
                row.push_back(c);
            }
            t.push_back(row);
        }
        tables.push_back(t);
    }
    return tables;
}

// The rows of a table that repeat on every page, counted from 0.
inline std::vector<size_t> headingRows(const Table& t)
{
    std::vector<size_t> rows;
    for (size_t r = 0; r < t.size(); ++r)
        if (!t[r].empty() && t[r][0].headingRow) rows.push_back(r);
    return rows;
}

inline int gridWidth(const std::vector<Cell>& row)
{
    int n = 0;
    for (const Cell& c : row) n += c.span;
    return n;
}

// The cell of a row that covers grid column g (1-based).
inline const Cell& at(const std::vector<Cell>& row, int g)
{
    int left = 1;
    for (const Cell& c : row) {
        if (g < left + c.span) return c;
        left += c.span;
    }
    static const Cell none{QStringLiteral("<none>"), 0, {}};
    return none;
}

class ReportDoc : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousHome = qgetenv("VOK_QKIV_HOME");
        qputenv("VOK_QKIV_HOME", m_dir.path().toLocal8Bit());
        m_printSet.m_applied.SetDefaults();
        m_app.m_pOutputSettings = &m_printSet;
        AfxSetAppContext(&m_app);
        doc = std::make_unique<CVOK_QKIVDoc>();
    }
    void TearDown() override
    {
        doc.reset();
        AfxSetAppContext(nullptr);
        qputenv("VOK_QKIV_HOME", m_previousHome);
    }

    PrintStyle& style() { return m_printSet.m_applied; }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Gauges of the test: the listed channels (1-based) in use with the given kind code.
    void useGauges(std::initializer_list<int> channels, char code = '2')
    {
        CTestRecord& r = doc->m_WorkRecord;
        for (int i = 0; i < 16; ++i) {
            r.m_inUse[i] = false;
            r.m_gaugeKind[i] = '0';
            doc->m_dlgSensorSet.m_bEnable[i] = 0;
        }
        for (int c : channels) {
            r.m_inUse[c - 1] = true;
            r.m_gaugeKind[c - 1] = code;
            doc->m_dlgSensorSet.m_bEnable[c - 1] = 1;
        }
    }
    // One reading per control load given, gauges at i * 0.5 mm.
    void readings(std::initializer_list<float> controls)
    {
        CTestRecord& r = doc->m_WorkRecord;
        r.ReplaceReadings({});
        r.m_xtable.clear();
        int i = 0;
        for (float c : controls) {
            Data_Struct d;
            d.control = c;
            d.load = c;
            d.pressure = 1.25f;
            d.time = QStringLiteral("10:00:00");
            for (float& g : d.gauge) g = float(i) * 0.5f;
            r.InsertReadings(r.m_data.size(), true, {d});
            r.m_xtable.push_back({0.1f * float(i), 0.2f * float(i), 0.3f * float(i)});
            ++i;
        }
    }
    void levels(std::initializer_list<std::pair<float, float>> loadAndTotal)
    {
        CTestRecord& r = doc->m_WorkRecord;
        r.m_ztable.clear();
        int t = 0;
        for (const auto& [load, total] : loadAndTotal) {
            t += 120;
            r.m_ztable.push_back({load, 120, t, total / 2.0f, total});
        }
    }

    // A Word report with one bookmark of the given name at its end.
    std::unique_ptr<CWordOffice> wordWithBookmark(const QString& name)
    {
        auto w = std::make_unique<CWordOffice>();
        EXPECT_TRUE(w->CreateFromTemplate(QString()));
        w->m_selection->EndKey();
        w->m_selection->TypeParagraph();
        w->m_document->AddBookmark(name, w->m_selection->Range());
        return w;
    }
    std::vector<Table> saved(CWordOffice& w, const char* name)
    {
        const QString p = path(name);
        EXPECT_TRUE(w.SaveAs(p));
        return tablesOf(p);
    }

    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    CAppContext m_app;
    CPrintSetDlg m_printSet;
    ScriptedPrompt prompt;
    std::unique_ptr<CVOK_QKIVDoc> doc;
};

// The small test of the export tests: gauges 1 to 3, seven readings over two loading levels
// and their unloading, five level rows.
class ReportExport : public ReportDoc {
protected:
    void SetUp() override
    {
        ReportDoc::SetUp();
        useGauges({1, 2, 3});
        readings({0, 100, 100, 200, 200, 100, 0});
        levels({{0, 0}, {100, 2}, {200, 4}, {100, 3.5f}, {0, 3}});
    }
};

} // namespace reporttest
