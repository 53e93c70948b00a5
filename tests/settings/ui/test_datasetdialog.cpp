// The loading-scheme dialog (document form and wizard page), driven through its controls.
#include "document/appcontext.h"
#include "document/commandids.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "settings/ui/conversionc1dlg.h"
#include "settings/ui/conversiondialog.h"
#include "settings/ui/datasetdialog.h"
#include "settings/ui/touchentry.h"

#include "settings/ui/test_datasetdialog_helpers.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace dlgtest;
using D = CDataSetDialog;

namespace {

class DataSetDialogTest : public ::testing::Test {
protected:
    CDataSetDialog& open()
    {
        dialog = std::make_unique<CDataSetDialog>(doc.m_dlgDataSet, &doc);
        showActive(dialog.get());
        return *dialog;
    }
    // A wizard page on a copy of the document's scheme, for project settings `project`.
    CDataSetDialog& openPage()
    {
        // The dialog edits the page: the old dialog goes before the page it edits.
        dialog.reset();
        page = std::make_unique<CDataSetDlg>(0, &doc.m_dlgDataSet, &project);
        dialog = std::make_unique<CDataSetDialog>(*page, &doc);
        showActive(dialog.get());
        return *dialog;
    }
    // The dialog with 自定义荷载 ticked and both custom lists emptied.
    void openWithEmptyCustomLists()
    {
        open();
        click(child<QCheckBox>(dialog.get(), D::IDC_CUSTOM_LOADS));
        ASSERT_TRUE(rec().m_bCustomLoads);
        for (int i = 0; i < 20; ++i)
            field(D::IDC_CUSTOM_LOAD_FIRST + i)->clear();
        for (int i = 0; i < 10; ++i)
            field(D::IDC_CUSTOM_UNLOAD_FIRST + i)->clear();
    }
    QLineEdit* field(int id) { return edit(dialog.get(), id); }
    QString text(int id) { return field(id)->text(); }
    QStringList texts(int first, int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << text(first + i);
        return list;
    }
    CDataSetDlg& rec() { return dialog->Record(); }

    // Each test's document starts from the defaults, not from the archive the last one wrote.
    struct FreshArchive {
        FreshArchive() { QFile::remove(CVOK_QKIVDoc::SettingsFilePath()); }
    } fresh;
    ScriptedPrompt prompt;
    CVOK_QKIVDoc doc;
    CInitSetDlg project;
    std::unique_ptr<CDataSetDlg> page;
    std::unique_ptr<CDataSetDialog> dialog;
};

QStringList split(const char* list) { return QString::fromUtf8(list).split(QLatin1Char(',')); }

} // namespace

// ---------------------------------------------------------------- automatic level loads

TEST_F(DataSetDialogTest, OpensWithTheAutomaticLoads)
{
    open();
    EXPECT_EQ(texts(D::IDC_CUSTOM_LOAD_FIRST, 20),
              split("200,300,400,500,600,700,800,900,1000,,,,,,,,,,,"));
    EXPECT_EQ(texts(D::IDC_CUSTOM_UNLOAD_FIRST, 10), split("800,600,400,200,0,,,,,"));
    EXPECT_EQ(text(D::IDC_MAX_LOAD), QStringLiteral("1000"));
    EXPECT_EQ(child<QLabel>(dialog.get(), D::IDC_MAX_LOAD_LABEL)->text(),
              QStringLiteral("最大荷载值(kN):"));
    EXPECT_FALSE(field(D::IDC_PRESSURE_COEF)->isEnabled());
    EXPECT_FALSE(field(D::IDC_CUSTOM_LOAD_FIRST)->isEnabled());
    EXPECT_FALSE(field(D::IDC_LOAD_INTERVAL_FIRST)->isEnabled());
    EXPECT_EQ(child<QCheckBox>(dialog.get(), D::IDC_SHOW_TIME)->text(), QStringLiteral("显示观测时间"));
}

TEST_F(DataSetDialogTest, MaximumLoadIsCappedWithOneMessage)
{
    open();
    type(field(D::IDC_MAX_LOAD), QStringLiteral("250000"));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("最大荷载值大于200000kN，请重新设定！")});
    EXPECT_EQ(rec().m_fMaxLoad, 200000.0f);
    EXPECT_EQ(text(D::IDC_MAX_LOAD), QStringLiteral("200000"));

    // The three scheme loads are whole numbers in display units.
    type(field(D::IDC_MAX_LOAD), QStringLiteral("12."));
    EXPECT_EQ(text(D::IDC_MAX_LOAD), QStringLiteral("12"));
}

TEST_F(DataSetDialogTest, IncreasingGradingAndStepChanges)
{
    open();
    typeAndLeave(field(D::IDC_LOAD_LEVELS), QStringLiteral("5"));
    choose(child<QComboBox>(dialog.get(), D::IDC_GRADING), 0);
    EXPECT_EQ(texts(D::IDC_CUSTOM_LOAD_FIRST, 6), split("200,280,440,680,1000,"));
    EXPECT_FALSE(field(D::IDC_LOAD_STEP)->isEnabled());

    choose(child<QComboBox>(dialog.get(), D::IDC_GRADING), 1);
    typeAndLeave(field(D::IDC_LOAD_LEVELS), QStringLiteral("10"));
    struct Case { const char* step; int levels; };
    for (const Case& c : {Case{"30", 34}, Case{"5", 100}}) {
        // Pasted whole: typed digit by digit, "3" would come first.
        QLineEdit* step = field(D::IDC_LOAD_STEP);
        step->setText(QString::fromLatin1(c.step));
        emit step->textEdited(step->text());
        EXPECT_EQ(rec().m_nLoadLevels, c.levels) << c.step;
        EXPECT_EQ(text(D::IDC_LOAD_LEVELS), QString::number(c.levels));
    }
}

TEST_F(DataSetDialogTest, KpaProjectShowsPressures)
{
    doc.m_dlgInitSet.m_nLoadUnit = 1;
    doc.m_dlgInitSet.m_fPlateArea = 0.5f;
    open();
    EXPECT_EQ(child<QLabel>(dialog.get(), D::IDC_MAX_LOAD_LABEL)->text(),
              QStringLiteral("最大荷载值(kPa):"));
    EXPECT_EQ(child<QGroupBox>(dialog.get(), D::IDC_LOAD_GROUP)->title(), QStringLiteral("加载(kPa):"));
    type(field(D::IDC_MAX_LOAD), QStringLiteral("400"));
    EXPECT_EQ(rec().m_fMaxLoad, 200.0f);
    EXPECT_EQ(text(D::IDC_MAX_LOAD), QStringLiteral("400"));
}

// ---------------------------------------------------------------- focus-loss checks

TEST_F(DataSetDialogTest, FocusLossChecks)
{
    struct Case {
        int id;
        const char* typed;
        const char* message;  // empty: none
        const char* after;    // the field's text afterwards
        bool focusBack;
    };
    const Case cases[] = {
        {D::IDC_UNLOAD_LEVELS, "0", "输入不能为0，请重新输入！", "1", true},
        {D::IDC_UNLOAD_LEVELS, "40", "卸载分级太多，请重新输入！", "40", false},
        {D::IDC_LOAD_LEVELS, "0", "输入不能不大于0，请重新输入！", "1", true},
        {D::IDC_LOAD_LEVELS, "101", "加载分级太多(不大于100)，请重新输入！", "101", false},
        {D::IDC_HOLD_TIME, "480", "", "480", false},
        {D::IDC_HOLD_TIME, "481", "维荷时间输入过大，请重新输入！", "1", true},
        {D::IDC_HOLD_TIME, "", "输入不能为0或者空，请重新输入！", "1", true},
        {D::IDC_LOAD_STEP, "0", "输入不能为0，请重新输入！", "100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.id));
        doc.m_dlgDataSet = CDataSetDlg();
        open();
        field(c.id)->setEnabled(true);
        prompt.shown.clear();
        typeAndLeave(field(c.id), QString::fromUtf8(c.typed));
        // Shown once: the check does not run again when the focus comes back.
        QStringList expected;
        if (*c.message)
            expected << QString::fromUtf8(c.message);
        EXPECT_EQ(prompt.texts(), expected);
        EXPECT_EQ(text(c.id), QString::fromUtf8(c.after));
        EXPECT_EQ(QApplication::focusWidget() == field(c.id), c.focusBack);
    }
    // The unloading count typed is kept beside its message; a reset takes effect.
    EXPECT_EQ(rec().m_fLoadStep, 100.0f);
    doc.m_dlgDataSet = CDataSetDlg();
    open();
    typeAndLeave(field(D::IDC_UNLOAD_LEVELS), QStringLiteral("40"));
    EXPECT_EQ(rec().m_nUnloadLevels, 40);
    typeAndLeave(field(D::IDC_UNLOAD_LEVELS), QStringLiteral("0"));
    EXPECT_EQ(rec().m_nUnloadLevels, 1);
    EXPECT_EQ(texts(D::IDC_CUSTOM_UNLOAD_FIRST, 2), split("0,"));
}

TEST_F(DataSetDialogTest, KeyboardFilter)
{
    open();
    QLineEdit* max = field(D::IDC_MAX_LOAD);
    type(max, QStringLiteral("12a-3"));
    EXPECT_EQ(text(D::IDC_MAX_LOAD), QStringLiteral("123"));
    QLineEdit* settle = field(D::IDC_STABLE_SETTLE);
    settle->setEnabled(true);
    type(settle, QStringLiteral("0.1234567"));
    EXPECT_EQ(settle->text(), QStringLiteral("0.123456"));

    max->setFocus();
    QTest::keyClick(max, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), max);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
}

// ---------------------------------------------------------------- standards

TEST_F(DataSetDialogTest, CustomStandardIsEditedAndCancelPutsItBack)
{
    open();
    auto* standard = child<QComboBox>(dialog.get(), D::IDC_STANDARD);
    ASSERT_EQ(standard->count(), int(doc.m_vecExp[0].m_vecStandards.size()));
    const int last = standard->count() - 1;
    const std::vector<int> before(doc.m_vecExp[0].m_vecStandards[size_t(last)].m_nSlow,
                                  doc.m_vecExp[0].m_vecStandards[size_t(last)].m_nSlow + 24);
    choose(standard, last);
    EXPECT_TRUE(rec().m_bCustomStandard);
    ASSERT_TRUE(field(D::IDC_LOAD_INTERVAL_FIRST + 2)->isEnabled());
    type(field(D::IDC_LOAD_INTERVAL_FIRST + 2), QStringLiteral("17"));
    EXPECT_EQ(doc.m_vecExp[0].m_vecStandards[size_t(last)].m_nSlow[2], 17);
    EXPECT_EQ(doc.m_vecExp[0].m_vecStandards[size_t(last)].m_nSlow[0], rec().m_nLoadInterval[0]);

    click(child<QPushButton>(dialog.get(), IDCANCEL));
    const int* after = doc.m_vecExp[0].m_vecStandards[size_t(last)].m_nSlow;
    EXPECT_EQ(std::vector<int>(after, after + 24), before);

    // Another standard writes its block into the fields and disables them.
    open();
    choose(child<QComboBox>(dialog.get(), D::IDC_STANDARD), 0);
    EXPECT_FALSE(field(D::IDC_LOAD_INTERVAL_FIRST)->isEnabled());
    EXPECT_EQ(text(D::IDC_LOAD_INTERVAL_FIRST), QString::number(rec().m_nLoadInterval[0]));
}

// ---------------------------------------------------------------- touch mode

TEST_F(DataSetDialogTest, TouchModeKeypadChecks)
{
    AfxGetAppContext().m_bSoftKeyboard = 1;
    QString answer;
    auto old = touchentry::setNumberEntry([&answer](QWidget*, const QString&, QString* value) {
        *value = answer;
        return true;
    });
    open();
    struct Case { int id; const char* value; const char* message; const char* after; };
    const Case cases[] = {
        {D::IDC_MAX_LOAD, "5", "最大荷载值必须要大于或等于10，请重新输入", "1000"},
        {D::IDC_MAX_LOAD, "-20", "输入的值不能为负数！", "1000"},
        {D::IDC_FIRST_LOAD, "1000", "输入的值不能大于最大荷载值，请重新输入！", "200"},
        {D::IDC_LOAD_STEP, "0", "输入不能为0，请重新输入！", "100"},
        {D::IDC_UNLOAD_LEVELS, "31", "卸载分级太多，请重新输入！", "5"},
        {D::IDC_LOAD_INTERVAL_FIRST, "0", "输入不能为零！", "5"},
        {D::IDC_HOLD_TIME, "481", "维荷时间输入过大，请重新输入！", "1"},
        {D::IDC_MAX_LOAD, "2000", "", "2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " for " + std::to_string(c.id));
        answer = QString::fromLatin1(c.value);
        prompt.shown.clear();
        field(c.id)->setEnabled(true);
        field(c.id)->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QStringList expected;
        if (*c.message)
            expected << QString::fromUtf8(c.message);
        EXPECT_EQ(prompt.texts(), expected);
        EXPECT_EQ(text(c.id), QString::fromLatin1(c.after));
    }
    // The accepted maximum went through its change handler.
    EXPECT_EQ(rec().m_fMaxLoad, 2000.0f);
    EXPECT_EQ(text(D::IDC_CUSTOM_LOAD_FIRST), QStringLiteral("400"));
    touchentry::setNumberEntry(old);
    AfxGetAppContext().m_bSoftKeyboard = 0;
}

TEST_F(DataSetDialogTest, TouchModePicksAStandard)
{
    AfxGetAppContext().m_bSoftKeyboard = 1;
    QStringList offered;
    const QString wanted = doc.m_vecExp[0].m_vecStandards[3].m_strCode;
    auto old = touchentry::setPicker([&](QWidget*, const QString& title, const QStringList& items) {
        offered = items;
        EXPECT_EQ(title, QStringLiteral("规范类型"));
        return wanted;
    });
    open();
    child<QComboBox>(dialog.get(), D::IDC_STANDARD)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(offered.size(), 10);
    EXPECT_EQ(rec().m_nStandard, 3);
    EXPECT_EQ(child<QComboBox>(dialog.get(), D::IDC_STANDARD)->currentText(), wanted);
    touchentry::setPicker(old);
    AfxGetAppContext().m_bSoftKeyboard = 0;
}

// ---------------------------------------------------------------- wizard page

TEST_F(DataSetDialogTest, PageOfACompositeFoundationTest)
{
    project.m_nTestType = 4;
    doc.m_dlgDataSet.m_fMaxLoad = 2000.0f;
    openPage();
    EXPECT_EQ(rec().m_nInitPass, 1);
    EXPECT_EQ(rec().m_nLoadLevels, 10);
    EXPECT_EQ(rec().m_fFirstLoad, 200.0f);
    EXPECT_EQ(rec().m_fLoadStep, 200.0f);
    EXPECT_TRUE(field(D::IDC_PRESSURE_COEF)->isEnabled());
    EXPECT_EQ(child<QCheckBox>(dialog.get(), D::IDC_SHOW_PRESSURE)->text(), QStringLiteral("显示压强"));
    EXPECT_EQ(child<QPushButton>(dialog.get(), IDOK), nullptr);
}

TEST_F(DataSetDialogTest, PageTidiesTypedLoads)
{
    openPage();
    click(child<QCheckBox>(dialog.get(), D::IDC_CUSTOM_LOADS));
    ASSERT_TRUE(rec().m_bCustomLoads);
    for (int i = 0; i < 20; ++i)
        field(D::IDC_CUSTOM_LOAD_FIRST + i)->clear();
    typeAndLeave(field(D::IDC_CUSTOM_LOAD_FIRST), QStringLiteral("100"));
    typeAndLeave(field(D::IDC_CUSTOM_LOAD_FIRST + 1), QStringLiteral("250"));
    typeAndLeave(field(D::IDC_CUSTOM_LOAD_FIRST + 2), QStringLiteral("400"));
    EXPECT_EQ(rec().m_fFirstLoad, 100.0f);
    EXPECT_EQ(rec().m_fLoadStep, 150.0f);
    // Unequal steps leave the step as it was.
    typeAndLeave(field(D::IDC_CUSTOM_LOAD_FIRST + 2), QStringLiteral("600"));
    EXPECT_EQ(rec().m_fLoadStep, 150.0f);

    typeAndLeave(field(D::IDC_CUSTOM_LOAD_FIRST + 3), QStringLiteral("400"));
    typeAndLeave(field(D::IDC_CUSTOM_LOAD_FIRST + 4), QStringLiteral("500"));
    typeAndLeave(field(D::IDC_CUSTOM_LOAD_FIRST + 1), QString());
    EXPECT_EQ(texts(D::IDC_CUSTOM_LOAD_FIRST, 5), split("100,,,,"));
    EXPECT_EQ(rec().m_fCustomLoad[4], -1.0f);
}

TEST_F(DataSetDialogTest, PageOkChecks)
{
    struct Case { const char* name; std::function<void(CDataSetDialog&)> edit; const char* message; };
    const Case cases[] = {
        {"too many levels", [](CDataSetDialog& d) {
             d.Edit(D::IDC_LOAD_STEP)->setText(QStringLiteral("9"));
         }, "加载分级太多，请重新输入最大荷载值、首级荷载或单级加荷值！"},
        {"zero step", [](CDataSetDialog& d) {
             d.Edit(D::IDC_LOAD_STEP)->setText(QStringLiteral("0"));
         }, "输入不能为0，请重新输入！"},
        {"unloading levels", [](CDataSetDialog& d) {
             d.Edit(D::IDC_UNLOAD_LEVELS)->setText(QStringLiteral("51"));
         },
         "卸载分级太多，请重新输入！"},
        {"last level time", [](CDataSetDialog& d) {
             d.Edit(D::IDC_LAST_UNLOAD_TIME)->setText(QStringLiteral("501"));
         }, "卸载末级时间太长，请重新输入！"},
        {"stability count", [](CDataSetDialog& d) {
             d.Edit(D::IDC_STABLE_COUNT)->setText(QStringLiteral("16"));
         }, "判稳次数设置过大，请重新输入！"},
        // A paste passes the key filter; the box's field holds thousandths in 16 bits.
        {"pasted coefficient", [](CDataSetDialog& d) {
             d.Edit(D::IDC_PRESSURE_COEF)->setText(QStringLiteral("3e6"));
         }, "压力传感器系数超出范围(0~65.535)，请重新输入！"},
        {"coefficient past the box's field", [](CDataSetDialog& d) {
             d.Edit(D::IDC_PRESSURE_COEF)->setText(QStringLiteral("65.536"));
         }, "压力传感器系数超出范围(0~65.535)，请重新输入！"},
        {"largest coefficient", [](CDataSetDialog& d) {
             d.Edit(D::IDC_PRESSURE_COEF)->setText(QStringLiteral("65.535"));
         }, ""},
        {"accepted", [](CDataSetDialog&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPage();
        c.edit(*dialog);
        prompt.shown.clear();
        const bool ok = dialog->CheckPage();
        EXPECT_EQ(ok, *c.message == 0);
        EXPECT_EQ(prompt.lastText(), QString::fromUtf8(c.message));
    }
    // Empty fields get their defaults first.
    openPage();
    dialog->Edit(D::IDC_STABLE_SETTLE)->clear();
    dialog->Edit(D::IDC_LOAD_INTERVAL_FIRST + 1)->clear();
    EXPECT_TRUE(dialog->CheckPage());
    EXPECT_EQ(rec().m_fStableSettle, 0.01f);
    EXPECT_EQ(rec().m_nLoadInterval[1], 10);
}

// ---------------------------------------------------------------- conversion button and the command

TEST_F(DataSetDialogTest, ConversionSetsTheCoefficientAndMarksPressures)
{
    doc.m_WorkRecord.m_data.resize(3);
    for (Data_Struct& d : doc.m_WorkRecord.m_data.edit())
        d.pressure = 12.0f;
    doc.m_dlgDataSet.m_conversion.m_bOilEquation = false;
    doc.m_dlgDataSet.m_conversion.m_nMethod = 0;
    open();
    whenModal([](QWidget* modal) {
        auto* conversion = static_cast<CConversionDialog*>(modal);
        typeAndLeave(edit(conversion->Page(0), CConversionC1Dlg::IDC_RATED_FORCE), QStringLiteral("250"));
        click(child<QPushButton>(conversion, IDOK));
    });
    click(child<QPushButton>(dialog.get(), D::IDC_CONVERSION));
    const CConversionDlg& c = rec().m_conversion;
    EXPECT_EQ(c.m_nOkPage, 0);
    // sensor 70 × force 250 × 4 jacks / ((3716 − 456) × 63)
    EXPECT_FLOAT_EQ(rec().m_fPressureCoef, 70.0f * 250.0f * 4 / (3260 * 63.0f));
    EXPECT_EQ(text(D::IDC_PRESSURE_COEF), cnum::qformat("%.6g", double(rec().m_fPressureCoef)));
    for (const Data_Struct& d : doc.m_WorkRecord.m_data)
        EXPECT_EQ(d.pressure, -1.0f);
}

TEST_F(DataSetDialogTest, CommandCancelPutsBackTheSchemeAndItsConversion)
{
    installSettingsDialogs();
    doc.m_WorkRecord.m_data.resize(2);
    for (Data_Struct& d : doc.m_WorkRecord.m_data.edit())
        d.pressure = 7.0f;
    const CDataSetDlg before = doc.m_dlgDataSet;
    whenModal([](QWidget* modal) {
        auto* scheme = static_cast<CDataSetDialog*>(modal);
        type(scheme->Edit(D::IDC_MAX_LOAD), QStringLiteral("1500"));
        whenModal([](QWidget* inner) {
            auto* conversion = static_cast<CConversionDialog*>(inner);
            click(child<QCheckBox>(conversion->Page(0), CConversionC1Dlg::IDC_EQUATION));
            click(child<QPushButton>(conversion, IDOK));
            QTimer::singleShot(0, [] {
                click(child<QPushButton>(QApplication::activeModalWidget(), IDCANCEL));
            });
        });
        click(child<QPushButton>(scheme, D::IDC_CONVERSION));
    });
    doc.OnDataSet();
    const CDataSetDlg& after = doc.m_dlgDataSet;
    EXPECT_EQ(after.m_fMaxLoad, before.m_fMaxLoad);
    EXPECT_EQ(after.m_conversion.m_bOilEquation, before.m_conversion.m_bOilEquation);
    EXPECT_EQ(after.m_conversion.m_fOilSlope, before.m_conversion.m_fOilSlope);
    EXPECT_EQ(after.m_conversion.m_fOilOffset, before.m_conversion.m_fOilOffset);
    EXPECT_EQ(after.m_conversion.m_nOkPage, before.m_conversion.m_nOkPage);
    for (const Data_Struct& d : doc.m_WorkRecord.m_data)
        EXPECT_EQ(d.pressure, 7.0f);
    EXPECT_EQ(after.m_pControls, nullptr);
    CVOK_QKIVDoc::SetSettingsDialogRunner({});
}

// The unloading levels follow the custom list the user accepts, also when it grew after the
// box was ticked.
TEST_F(DataSetDialogTest, CustomUnloadingListSetsTheUnloadingLevels)
{
    doc.m_dlgDataSet.m_fMaxLoad = 900.0f;
    openWithEmptyCustomLists();
    const char* loads[] = {"300", "600", "900"};
    for (int i = 0; i < 3; ++i)
        typeAndLeave(field(D::IDC_CUSTOM_LOAD_FIRST + i), QString::fromUtf8(loads[i]));
    const char* unloads[] = {"900", "750", "600", "450", "300", "150", "0"};
    for (int i = 0; i < 7; ++i)
        typeAndLeave(field(D::IDC_CUSTOM_UNLOAD_FIRST + i), QString::fromUtf8(unloads[i]));
    click(child<QPushButton>(dialog.get(), IDOK));
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << prompt.lastText().toStdString();
    EXPECT_EQ(rec().m_nUnloadLevels, 7);
    EXPECT_EQ(rec().m_fCustomUnload[6], 0.0f);
}

// A custom list that stops short of the maximum or of 0 is refused at OK, with the reason.
TEST_F(DataSetDialogTest, OkRefusesACustomListThatStopsShort)
{
    doc.m_dlgDataSet.m_fMaxLoad = 1000.0f;
    openWithEmptyCustomLists();
    typeAndLeave(field(D::IDC_CUSTOM_LOAD_FIRST), QStringLiteral("200"));
    typeAndLeave(field(D::IDC_CUSTOM_LOAD_FIRST + 1), QStringLiteral("600"));
    typeAndLeave(field(D::IDC_CUSTOM_UNLOAD_FIRST), QStringLiteral("500"));
    QPushButton* ok = child<QPushButton>(dialog.get(), IDOK);
    ASSERT_NE(ok, nullptr);

    struct Step { int id; const char* text; const char* message; };
    const Step steps[] = {
        {D::IDC_CUSTOM_LOAD_FIRST + 1, "600", "自定义加载的最后一级荷载值不等于最大荷载值，请重新输入！"},
        {D::IDC_CUSTOM_LOAD_FIRST + 2, "1000", "自定义卸载的最后一级荷载值不为0，请重新输入！"},
        {D::IDC_CUSTOM_UNLOAD_FIRST + 1, "0", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        typeAndLeave(field(s.id), QString::fromUtf8(s.text));
        prompt.shown.clear();
        click(ok);
        EXPECT_EQ(prompt.lastText(), QString::fromUtf8(s.message));
        EXPECT_EQ(dialog->result() == QDialog::Accepted, *s.message == 0);
    }
}
