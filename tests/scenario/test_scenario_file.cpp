// Saving a test under another name, as the user does it through the frame's commands.
#include "scenariokit.h"

#include "app/childfrm.h"
#include "app/mainfrm.h"
#include "document/vok_qkivdoc.h"
#include "res/resource.h"

#include <QFile>

#include <gtest/gtest.h>

using scenario::Scenario;

// The saves run one after another in the same scenario, so each case starts from the document the
// previous one renamed.
TEST(ScenarioFile, SaveAsToAnotherEndingTitlesTheFileWritten)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
    // The ending is added, not exchanged: x.ORG becomes x.ORG.VOK, while z.VOK already ends
    // correctly and stays as it is.
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"x.ORG", "x.ORG.VOK"}, {"y", "y.VOK"}, {"z.VOK", "z.VOK"}};
    for (const auto& c : cases) {
        s.prompts().fileAnswers = {s.path(QString::fromLatin1(c.chosen))};
        ASSERT_TRUE(s.trigger(res::ID_FILE_SAVE_AS));
        Scenario::settle();
        const QString written = s.path(QString::fromLatin1(c.written));
        EXPECT_TRUE(QFile::exists(written)) << c.written;
        EXPECT_EQ(s.childFrame()->windowTitle(), written) << c.chosen;
        EXPECT_EQ(s.document()->GetPathName(), written) << c.chosen;
    }
    // The name as typed must not appear as a second file.
    EXPECT_FALSE(QFile::exists(s.path(QStringLiteral("x.ORG"))));
}
