/*
 * Runs the shell against documents that merely record what they are asked, with settings and the
 * home variable pointed at temporary folders. One environment object prepares those folders before
 * the first test; the fixture then clears the settings for each test. Start builds the application
 * around the fake operations and fills m_frame and m_tmpl, so it has to precede Open, WindowCount,
 * MenuBarTitles and Enabled. The fakes append to m_log in call order, and the tests compare that
 * list.
 */
#include "apptestenv.h"

#include "platform/programdir.h"

#include <QFile>
#include <QMdiArea>
#include <QMenuBar>
#include <QSettings>

namespace {

// Profile and program folder of the whole test program live in a temporary folder.
class ShellEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_home = std::make_unique<QTemporaryDir>();
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home->filePath(QStringLiteral("profile")));
        // QSettings(organization, application), as used in ShellTest::SetUp, takes NativeFormat
        // whatever the default format is, so that format needs a path of its own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home->filePath(QStringLiteral("profile")));
        qputenv("VOK_QKIV_HOME", m_home->path().toLocal8Bit());
        qunsetenv("VOK_QKIV_OSK");
    }
    std::unique_ptr<QTemporaryDir> m_home;
};

// The initialiser runs before main, which puts the environment in place before the tests start.
// GoogleTest owns the registered object and deletes it.
const bool g_registered = [] {
    ::testing::AddGlobalTestEnvironment(new ShellEnvironment);
    return true;
}();

} // namespace

void ShellTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The profile outlives a single test, so values left by the previous one are cleared here.
    QSettings(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV")).clear();
    ProgramSettings()->clear();
}

void ShellTest::TearDown()
{
    if (m_frame) {
        // A test may leave a close hook that refuses or asks a question, or a running flag that
        // makes the frame refuse to close. Neither may hold up the teardown.
        m_tmpl->m_ops.closeDocument = [](CVOK_QKIVDoc&) { return true; };
        for (CVOK_QKIVDoc* d : m_tmpl->GetDocuments()) d->m_bTestRunning = false;
    }
    m_app.reset();
    Flush();
}

void ShellTest::Start(const QStringList& args)
{
    m_app = std::make_unique<CVOK_QKIVApp>();
    m_app->m_startProcess = [this](const QString& program, const QStringList& a) {
        m_log << QStringLiteral("start ") + program + QLatin1Char(' ') + a.join(QLatin1Char(','));
        return true;
    };
    // The template exists only inside InitInstance; the command-line open needs the fake too.
    CDocTemplate::Operations fake;
    fake.newDocument = [this](CVOK_QKIVDoc&) {
        // Logged before the reset, so a manual record shows as "new manual=1" and the following
        // new document starts from 0 again.
        m_log << QStringLiteral("new manual=") + QString::number(AfxGetAppContext().m_bManualRecord);
        AfxGetAppContext().m_bManualRecord = 0;
        return true;
    };
    fake.openDocument = [this](CVOK_QKIVDoc& d, const QString& path) {
        m_log << QStringLiteral("open ") + QFileInfo(path).fileName();
        // The name decides, not the folder: a random folder name may hold "bad" too.
        if (QFileInfo(path).fileName().contains(QStringLiteral("bad"))) return false;
        d.SetPathName(path);
        d.SetTitle(path);
        return true;
    };
    fake.closeDocument = [this](CVOK_QKIVDoc& d) {
        m_log << QStringLiteral("close ") + QFileInfo(d.GetPathName()).fileName();
        // Read at the time of the call, so a test can change its answer after Start.
        return !m_refuseClose;
    };
    fake.fileSave = [this](CVOK_QKIVDoc&) { m_log << QStringLiteral("save"); };
    fake.fileSaveAs = [this](CVOK_QKIVDoc&) { m_log << QStringLiteral("saveas"); };
    if (!m_realDocuments) m_app->m_documentOperations = fake;
    const bool ok = m_app->InitInstance(args);
    // Fetched before the assertion, so that TearDown can still use them when InitInstance fails.
    m_frame = m_app->GetMainWnd();
    m_tmpl = m_app->GetDocTemplate();
    ASSERT_TRUE(ok);
    m_frame->UpdateCommandUI();
}

QString ShellTest::MakeFile(const QString& name)
{
    const QString path = m_dir->filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write("fixture");
    // A canonical path exists only for an existing file; if creation failed, the result is empty.
    return QFileInfo(path).canonicalFilePath();
}

CVOK_QKIVDoc* ShellTest::Open(const QString& name)
{
    CVOK_QKIVDoc* doc = m_tmpl->OpenDocumentFile(MakeFile(name));
    m_frame->UpdateCommandUI();
    return doc;
}

int ShellTest::WindowCount() const { return int(m_frame->MDIClient()->subWindowList().size()); }

void ShellTest::Flush()
{
    // Qt holds deleteLater requests back until an event loop takes over, and a test body runs
    // outside one, so they are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QStringList ShellTest::MenuBarTitles() const
{
    QStringList out;
    for (QAction* a : m_frame->menuBar()->actions()) out << a->text();
    return out;
}

bool ShellTest::Enabled(int id) const
{
    const QList<QAction*> actions = m_frame->CommandActions(id);
    EXPECT_FALSE(actions.isEmpty()) << id;
    return !actions.isEmpty() && actions.first()->isEnabled();
}
