// The report headers as the user sets them up on page "表头" of the output settings and in
// the table-header editor, each sequence ending in the preparation every print makes: what
// each kind then prints, and what its used-header file holds.
#include "app/modalscript.h"
#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"
#include "print/headitems.h"
#include "print/printsetdlg.h"
#include "print/ui/dlgtableheadcustom.h"
#include "print/ui/printsetdialog.h"
#include "print/ui/printsetdlg1head.h"
#include "print/ui/printsetpage.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

using Names = std::vector<QString>;

// The built-in items on the editor's first nine slots.
Names itemsAt(std::initializer_list<int> ticked)
{
    // The names come out in the order of the slots given, not sorted, so an expected header can be
    // written in its printing order, as with {0, 2, 6, 8, 4} below.
    Names out;
    for (int s : ticked) out.push_back(headitems::Names()[size_t(s)]);
    return out;
}

// One action of a sequence. Which fields count depends on what: Tie and Print use only doc, Format
// adds kind and value, Confirm adds kind and ticked.
struct Step {
    enum What { Format, Confirm, Tie, Print } what;
    int doc = 0;      // which of the two open tests
    int kind = 0;     // 0 summary table, 1 detail table, 2 curve page
    int value = 0;    // Format: the list entry
    std::vector<int> ticked{};   // Confirm: the slots left ticked in the editor
};

// Shorthands that let a sequence read as a list of actions. Of the format list's entries, 2 is
// 自定义, which enables the editor's button, and 3 is the first named mode. tie() clicks the check
// box, so a second one clears it again.
Step format(int kind, int entry, int doc = 0) { return {Step::Format, doc, kind, entry}; }
Step confirm(int kind, std::initializer_list<int> ticked, int doc = 0) { return {Step::Confirm, doc, kind, 0, ticked}; }
Step tie(int doc = 0) { return {Step::Tie, doc}; }
Step print(int doc = 0) { return {Step::Print, doc}; }

// Two open tests share one output settings record and one program folder. SetUp and TearDown are
// also called by hand between the cases of a test, so together they must leave the environment as
// they found it.
class HeaderSequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousHome = qgetenv("VOK_QKIV_HOME");
        qputenv("VOK_QKIV_HOME", m_dir.path().toLocal8Bit());
        // Must be set before a document makes its print preparation, so that the choices made in
        // the dialog, which works on the same record, are those the print sees.
        m_app.m_pOutputSettings = &m_record;
        AfxSetAppContext(&m_app);
        installTableHeadEditor();
        for (auto& doc : m_docs) {
            doc = std::make_unique<CVOK_QKIVDoc>();
            // Every item gets an empty value, so that names and values keep equal lengths; these
            // tests compare the names alone.
            doc->m_headItemNames = headitems::Names();
            doc->m_headItemValues.assign(headitems::Names().size(), QString());
        }
    }
    void TearDown() override
    {
        // The editor hook is static and would outlive the test, so it is cleared here. The
        // documents then go while the program context is still set.
        CPrintSetDlg1Head::s_runTableHeadEditor = nullptr;
        for (auto& doc : m_docs) doc.reset();
        AfxSetAppContext(nullptr);
        qputenv("VOK_QKIV_HOME", m_previousHome);
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    void put(const char* name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The items of a kind's used-header file as a fresh test reads them; "<missing>" alone
    // when there is none.
    Names usedFile(int kind)
    {
        // A document of its own reads the file, so the result shows what is on disk and not what
        // an open test still holds in memory.
        CVOK_QKIVDoc reader;
        // Both tables are indexed by kind, in the order summary, detail, curve, which must match
        // the order in Step.
        bool (CVOK_QKIVDoc::*load[3])() = {&CVOK_QKIVDoc::LoadSummaryUsedHeadFile, &CVOK_QKIVDoc::LoadDetailUsedHeadFile,
                                           &CVOK_QKIVDoc::LoadCurveUsedHeadFile};
        TableHead_Struct* heads[3] = {&reader.m_summaryHead, &reader.m_detailHead, &reader.m_curveHead};
        if (!(reader.*load[kind])()) return {u("<missing>")};
        return heads[kind]->m_itemNames;
    }
    Names printed(int doc, int kind) const
    {
        const CVOK_QKIVDoc& d = *m_docs[size_t(doc)];
        const TableHead_Struct* heads[3] = {&d.m_summaryHead, &d.m_detailHead, &d.m_curveHead};
        return heads[kind]->m_itemNames;
    }

    // One visit of the output settings on page "表头" for a test: the step, then OK.
    void visit(const Step& step)
    {
        // The dialog is built anew for each visit, on the common record but for the step's own
        // test. What one test chooses is therefore also in force for the other.
        CPrintSetDialog dlg(m_record, nullptr, m_docs[size_t(step.doc)].get());
        dlg.show();
        CPrintSetPage* page = dlg.CurrentPage();
        // The control numbers below belong to this page, so the visit ends here if the dialog
        // opens on another one.
        ASSERT_EQ(page->TemplateId(), 247);
        const int lists[3] = {1332, 1333, 1334}, buttons[3] = {2045, 2046, 2047};
        if (step.what == Step::Format) {
            auto* list = qobject_cast<QComboBox*>(page->GetDlgItem(lists[step.kind]));
            ASSERT_TRUE(list->isEnabled());
            ASSERT_LT(step.value, list->count());
            list->setCurrentIndex(step.value);
            // setCurrentIndex does not send activated, which Qt keeps for a choice made by the
            // user, so the signal is sent by hand to reach the page's handler.
            emit list->activated(step.value);
        } else if (step.what == Step::Confirm) {
            auto* button = qobject_cast<QPushButton*>(page->GetDlgItem(buttons[step.kind]));
            ASSERT_TRUE(button->isEnabled()) << "自定义 is chosen for the kind";
            const std::vector<int> keep = step.ticked;
            // The script has to stand ready before the click, because the click opens the modal
            // editor and returns only once that is closed.
            ModalScript editor([keep](QWidget* w) {
                // All nine boxes are set, on or off, so that ticks the editor brings along from an
                // earlier header do not slip into this one.
                for (int s = 0; s < 9; ++s)
                    w->findChild<QCheckBox*>(QString::number(2030 + s))
                        ->setChecked(std::find(keep.begin(), keep.end(), s) != keep.end());
                QTest::mouseClick(w->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
            });
            QTest::mouseClick(button, Qt::LeftButton);
            // Shows that the editor really opened; otherwise the script would not have run and the
            // step would have done nothing.
            ASSERT_NE(editor.seen, nullptr);
        } else {
            QWidget* box = page->GetDlgItem(1357);
            // Clicks near the left edge, on the box itself, since the control may be wider than
            // the area that reacts to the mouse.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK)), Qt::LeftButton);
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }
    void run(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            if (s.what == Step::Print) {
                // Earlier prompts are dropped so that the text shown with a failure comes from
                // this print.
                m_prompt.shown.clear();
                EXPECT_TRUE(m_docs[size_t(s.doc)]->CheckReportHeads()) << m_prompt.lastText().toStdString();
            } else {
                visit(s);
            }
        }
    }

    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    CPrintSetDlg m_record;
    CAppContext m_app;
    ScriptedPrompt m_prompt;
    std::unique_ptr<CVOK_QKIVDoc> m_docs[2];
};

} // namespace

TEST_F(HeaderSequenceTest, EachKindPrintsWhatTheUserConfirmedAndOnlyThatIsStored)
{
    const Names summary = itemsAt({0, 2}), detail = itemsAt({6, 8});
    // The detail table and the curve page print this header wherever a case neither ties them nor
    // gives them one of their own.
    const Names general = itemsAt({0, 2, 6, 8, 4});   // 通用格式 of a pile test
    const Names missing{u("<missing>")};
    struct Case {
        const char* name;
        bool oldSummaryFile;
        std::vector<Step> steps;
        int doc;                          // the test of the last print
        Names printed[3];                 // summary, detail, curve
        Names files[3];
    };
    // Each case gives the steps, the test whose headers are looked at, and the expected names and
    // files by kind. In the first one the detail table confirms {6, 8} and leaves the custom
    // format, the summary confirms {0, 2}, and a tied print follows. Once the tie is cleared and
    // the detail is custom again, it must print {6, 8}: the tied print must not have stored the
    // summary's header as the detail's.
    const Case cases[] = {
        {"a cleared tie leaves the detail's own custom header",
         false,
         {format(1, 2), confirm(1, {6, 8}), format(1, 0), format(0, 2), confirm(0, {0, 2}), tie(), print(), tie(),
          format(1, 2), print()},
         0,
         {summary, detail, general},
         {summary, detail, missing}},
        {"a standard print in between keeps the confirmed header",
         false,
         {format(0, 2), confirm(0, {0, 2}), format(0, 0), print(), format(0, 2), print()},
         0,
         {summary, general, general},
         {summary, missing, missing}},
        {"a confirmed header replaces an older file before any print",
         true,
         {format(0, 2), confirm(0, {0, 2}), format(0, 1), print(), format(0, 2), print()},
         0,
         {summary, general, general},
         {summary, missing, missing}},
        {"the other open test prints the header confirmed last",
         true,
         {format(0, 2), print(0), confirm(0, {0, 2}, 1), print(1), print(0)},
         0,
         {summary, general, general},
         {summary, missing, missing}},
        {"tied, every page prints the summary's custom header",
         false,
         {format(0, 2), confirm(0, {0, 2}), tie(), print()},
         0,
         {summary, summary, summary},
         {summary, missing, missing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp before the test body, so each case first ends that
        // state and then starts its own; the last one is ended by the framework.
        TearDown();
        // The record is a member that SetUp does not reset, so the choices of the case before
        // would otherwise remain. It is assigned in place, which keeps its address.
        m_record = CPrintSetDlg();
        // The folder is emptied and made again under the same path, because used-header files of
        // the previous case would count as older files in this one.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        SetUp();
        // A header with the single item OLD, which the summary's confirmed header has to replace.
        if (c.oldSummaryFile) put("VOK_QKIV_ZBUsedHead.dat", "-Start;\r\n-StartSelfDefineHead;\r\n$OLD:x;\r\n#1;\r\n#0;\r\n#0;\r\n#1;\r\n-EndSelfDefineHead;\r\n-End;\r\n");
        run(c.steps);
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(kind);
            EXPECT_EQ(printed(c.doc, kind), c.printed[kind]);
            EXPECT_EQ(usedFile(kind), c.files[kind]);
        }
    }
}

// A named mode chosen for the summary table while tied prints on every page; no used-header
// file is written for it.
TEST_F(HeaderSequenceTest, TiedNamedModePrintsOnEveryPage)
{
    Data_SelDef_Head mode;
    mode.m_strName = u("甲模式");
    mode.m_itemNames = {u("检测标准")};
    mode.m_itemValues = {QString()};
    mode.m_layout = {{{1, 0, 0, 1}}};
    m_docs[0]->m_summaryHead.m_modes = {mode};
    ASSERT_TRUE(m_docs[0]->SaveSummaryHeadFile());
    // The mode is taken out of memory again after saving, so the list entry chosen below can come
    // only from the file.
    m_docs[0]->m_summaryHead.m_modes.clear();
    // Entry 3 is the saved mode. It is chosen for the summary alone; the tie carries it to the
    // other two kinds.
    run({format(0, 3), tie(), print()});
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(printed(0, kind), Names{u("检测标准")});
        EXPECT_EQ(usedFile(kind), Names{u("<missing>")});
    }
}
