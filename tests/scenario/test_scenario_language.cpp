// Qt's own dialogs speak the program's language, and the print preview carries its texts.
#include "scenariokit.h"

#include "app/modalscript.h"
#include "app/qttranslations.h"
#include "res/resource.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

using scenario::Scenario;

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
    QStringList shown, hidden;
    ModalScript preview([&](QWidget* dialog) {
        for (QAction* a : dialog->findChild<QToolBar*>()->actions())
            if (!a->isSeparator() && !a->text().isEmpty()) (a->isVisible() ? shown : hidden) << a->text();
        static_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(s.trigger(res::ID_FILE_PRINT_PREVIEW));
    ASSERT_EQ(preview.title, QStringLiteral("打印预览"));
    for (const char* text : {"打印...", "下一页", "上一页", "放大", "缩小", "关闭"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text << " in " << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(hidden, QStringList{QStringLiteral("两页")});
}
