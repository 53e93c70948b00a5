// Qt's own dialogs speak the program's language, the file dialogs' dates too, and the print
// preview carries its texts.
#include "scenariokit.h"

#include "app/appprompt.h"
#include "app/modalscript.h"
#include "app/qttranslations.h"
#include "res/resource.h"

#include <QAction>
#include <QDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using scenario::Scenario;

// Translations are installed before the button box is built because its buttons take their texts
// when they are created. The last check looks up a QFileDialog string by context and source text,
// so no dialog is needed; an unknown source text would come back in English and fail.
TEST(ScenarioLanguage, QtsStandardButtonsAreChinese)
{
    Scenario s;
    ASSERT_TRUE(installQtTranslations());
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("文件名称(&N)："));
}

TEST(ScenarioLanguage, PrintPreviewToolbarCarriesTheProgramsTexts)
{
    Scenario s;
    ASSERT_TRUE(installQtTranslations());
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("p.VOK"))), nullptr);
    // Declared before the script that fills them, because its lambda holds them by reference and
    // runs later, inside the trigger below.
    QStringList shown, hidden;
    ModalScript preview([&](QWidget* dialog) {
        // Separators and actions without text are skipped, so each list holds only labelled
        // actions, sorted by visibility.
        for (QAction* a : dialog->findChild<QToolBar*>()->actions())
            if (!a->isSeparator() && !a->text().isEmpty()) (a->isVisible() ? shown : hidden) << a->text();
        // Ends the preview's modal loop; without it the trigger would not return.
        static_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(s.trigger(res::ID_FILE_PRINT_PREVIEW));
    ASSERT_EQ(preview.title, QStringLiteral("打印预览"));
    for (const char* text : {"打印...", "下一页", "上一页", "放大", "缩小", "关闭"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text << " in " << shown.join(QLatin1Char('|')).toStdString();
    // Compared whole, so a second hidden action fails the test, while extra visible ones pass the
    // loop above.
    EXPECT_EQ(hidden, QStringList{QStringLiteral("两页")});
}

namespace {

// The texts of the file's row in a file dialog's detail list, once the folder is read.
QStringList fileRow(QFileDialog& dialog, const QString& file)
{
    // Qt's own file dialog gives its detail list this object name. If it is not found the row
    // stays empty, which the callers catch by asserting four cells.
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) return {};
    QAbstractItemModel* model = list->model();
    // The model reads the folder in the background, so rows appear only while events are
    // processed. The wait's result is dropped because a timeout simply leaves this list empty.
    QStringList row;
    (void)QTest::qWaitFor([&] {
        for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
            const QModelIndex name = model->index(r, 0, list->rootIndex());
            if (name.data().toString() != QFileInfo(file).fileName()) continue;
            // Columns run name, size, type, date, hence the callers' row[2] and row[3].
            for (int c = 0; c < model->columnCount(list->rootIndex()); ++c)
                row << model->index(r, c, list->rootIndex()).data().toString();
            return true;
        }
        return false;
    });
    return row;
}

} // namespace

TEST(ScenarioLanguage, FileDialogsShowDatesAndTypesInChinese)
{
    Scenario s;
    const QString file = s.writeTest(QStringLiteral("d.VOK"));
    ASSERT_FALSE(file.isEmpty());
    ASSERT_NE(s.open(file), nullptr);
    // The locale is named outright so that the expected text does not depend on the machine's
    // settings.
    const QString modified = QLocale(QLocale::Chinese, QLocale::China)
                                 .toString(QFileInfo(file).lastModified(), QLocale::ShortFormat);
    // The filters read as on Windows, by their labels.
    const struct {
        int command;
        bool open;
        QStringList filters;
    } cases[] = {
        {res::ID_FILE_OPEN, true, {QStringLiteral("VOK Program(*.VOK;*.ORG)"), QStringLiteral("所有文件(*.*)")}},
        {res::ID_FILE_SAVE_AS, false, {QStringLiteral("VOK(*.VOK)")}},
    };
    for (const auto& c : cases) {
        // Emptied for each case so that a size of 1 proves this command asked for a file exactly
        // once.
        s.prompts().fileChoices.clear();
        ASSERT_TRUE(s.trigger(c.command));
        ASSERT_EQ(s.prompts().fileChoices.size(), 1u) << c.command;
        // The recorded request is replayed through the real prompt below, pointed at the test
        // file's folder so that its row can be found.
        FileChoice choice = s.prompts().fileChoices.back();
        choice.fileName = QFileInfo(file).absolutePath();
        QStringList row, filters;
        ModalScript script([&](QWidget* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                files->setViewMode(QFileDialog::Detail);
                row = fileRow(*files, file);
                if (auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                    for (int i = 0; i < types->count(); ++i) filters << types->itemText(i);
                files->reject();
            }
        });
        CAppPrompt prompt;
        // Blocks until the script rejects the dialog, so row and filters are complete afterwards.
        c.open ? prompt.GetOpenFileName(choice) : prompt.GetSaveFileName(choice);
        ASSERT_EQ(row.size(), 4) << c.command;
        EXPECT_EQ(row[3], modified) << c.command;
        // An untranslated type column would read like "VOK File".
        EXPECT_FALSE(row[2].contains(QLatin1String("File"))) << row[2].toStdString();
        EXPECT_EQ(filters, c.filters) << c.command;
    }
}

TEST(ScenarioLanguage, ThePrintDialogsFileChooserShowsDatesInChinese)
{
    Scenario s;
    const QString file = s.writeTest(QStringLiteral("p.VOK"));
    ASSERT_NE(s.open(file), nullptr);
    const QString modified = QLocale(QLocale::Chinese, QLocale::China)
                                 .toString(QFileInfo(file).lastModified(), QLocale::ShortFormat);
    QStringList row;
    // Lives outside the print script's lambda so that the nested script is not destroyed when that
    // lambda returns.
    std::unique_ptr<ModalScript> chooser;
    ModalScript print([&](QWidget* dialog) {
        auto* toFile = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* browse = dialog->findChild<QToolButton*>(QStringLiteral("fileBrowser"));
        if (toFile && name && browse) {
            // The PDF entry comes last: with two printers before it the count is 3 and index 2 is
            // chosen.
            toFile->setCurrentIndex(toFile->count() - 1);   // print to a PDF file
            // The chooser starts from this path, so it lists the folder that holds the test file.
            name->setText(QFileInfo(file).dir().filePath(QStringLiteral("out.pdf")));
            chooser = std::make_unique<ModalScript>([&](QWidget* w) {
                if (auto* files = qobject_cast<QFileDialog*>(w)) {
                    files->setViewMode(QFileDialog::Detail);
                    row = fileRow(*files, file);
                    files->reject();
                }
            });
            // The chooser's script must exist before this click, which returns only once the
            // chooser has closed.
            QTest::mouseClick(browse, Qt::LeftButton);
        }
        // Outside the condition, so the print dialog closes even when a control was not found; the
        // empty row then fails the size check.
        static_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(s.trigger(res::ID_FILE_PRINT));
    Scenario::settle();
    ASSERT_EQ(row.size(), 4) << "the print dialog's file chooser was not seen";
    EXPECT_EQ(row[3], modified);
}
