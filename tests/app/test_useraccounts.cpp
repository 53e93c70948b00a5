/*
 * Checks the account store in Config.ini from the bytes on disk up to the dialogs that use it: the
 * text scrambling, the salted password hash, the profile file reader and writer, then login,
 * password change and unlock. The fixture gives a test its own temporary folder and a low round
 * count, and puts back the two global values it alters. Dialog tests point m_accounts at that file
 * before showing the dialog, type into fields found by control id, click, and then compare the
 * recorded prompts, the user level and the file. Disk failures are produced on a small mounted
 * file system, and those parts are skipped where it cannot be mounted.
 */
#include "app/crypt.h"
#include "app/logindlg.h"
#include "app/passwordmodify.h"
#include "app/profilefile.h"
#include "app/undomousedlg.h"
#include "app/useraccounts.h"
#include "document/appcontext.h"
#include "namehazard.h"
#include "platform/fulldisk.h"
#include "platform/programdir.h"
#include "platform/prompt.h"
#include "platform/savefile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Section of another part of the program that shares the file.
const QByteArray kOtherSection = "[NetWordInfo]\r\nPoint=4\r\nLimitTime=30\r\nPort=3\r\n";

// No Config.ini exists when a test body starts. A test that needs one writes it first, and a test
// that checks nothing was created can rely on the empty folder.
class UserAccountsTest : public ::testing::Test {
protected:
    // The round count and the user level are shared by the whole process, so both are saved before
    // anything changes them. Without the restore in TearDown a later test would inherit a low
    // round count or a logged-in level.
    void SetUp() override
    {
        m_savedIterations = CUserAccounts::s_nIterations;
        CUserAccounts::s_nIterations = 1000;   // quick tests; real files get the default
        m_savedLevel = AfxGetAppContext().m_nUserLevel;
        m_path = m_dir.filePath(QStringLiteral("Config.ini"));
    }
    void TearDown() override
    {
        CUserAccounts::s_nIterations = m_savedIterations;
        AfxGetAppContext().m_nUserLevel = m_savedLevel;
    }

    // WriteOnly truncates, so the bytes replace the whole file, and the QFile destructor flushes
    // them before the caller goes on. A failed ASSERT here leaves just this helper; the test
    // itself runs on.
    void WriteFile(const QByteArray& bytes)
    {
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened and an empty file both give an empty array. Use QFile::exists
    // where the difference matters.
    QByteArray FileBytes() const
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // An account file in the old form: names and passwords scrambled.
    void WriteLegacyAccounts(const char* user1, const char* pw1, const char* user2, const char* pw2)
    {
        // The text is put in capitals before scrambling, as the program stores it. The scrambled
        // form is plain A to Z letters, so toLatin1 loses nothing.
        auto enc = [](const char* s) { return CCrypt::Encode(QString::fromUtf8(s).toUpper()).toLatin1(); };
        // The keys hold, in order, the first name, its password, the second name and its password.
        // No unlock password is written; a test that needs one has to add it.
        WriteFile(kOtherSection + "[UserInfo]\r\nName=" + enc(user1) + "\r\nName1=" + enc(pw1) + "\r\nName2="
                  + enc(user2) + "\r\nName3=" + enc(pw2) + "\r\n");
    }
    // Builds a new object on the current m_path with each call, so a test that points m_path
    // elsewhere gets the new place without further work.
    CUserAccounts Accounts() const { return CUserAccounts(m_path); }

    // The dialogs name their controls by the decimal control id, which is how findChild gets at
    // them. setText replaces the old content in one step and sends no key events, so tests of
    // Enter or Escape use QTest::keyClick instead.
    static void Type(QWidget* dlg, int id, const QString& text)
    {
        auto* e = dlg->findChild<QLineEdit*>(QString::number(id));
        ASSERT_NE(e, nullptr) << id;
        e->setText(text);
    }
    // Sends a real mouse press and release, so a disabled button would ignore it just as it does
    // for a user.
    static void Click(QWidget* dlg, int id)
    {
        auto* b = dlg->findChild<QAbstractButton*>(QString::number(id));
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The folder and whatever is in it are deleted when the fixture object goes, so files need no
    // clean-up in the tests.
    QTemporaryDir m_dir;
    QString m_path;
    int m_savedIterations = 0;
    int m_savedLevel = 0;
};

} // namespace

// Puts 0 to 7 filler characters before the byte under test, so that byte takes each of the first
// eight positions: 8 times 256, or 2048 round trips. Byte 0 is included, which QString can hold
// inside a text.
TEST(Crypt, EncodeAndDecodeEveryByteAtEveryKeyPosition)
{
    for (int pos = 0; pos < 8; ++pos) {
        for (int b = 0; b < 256; ++b) {
            QString text(pos, QLatin1Char('x'));
            text += QChar(static_cast<char16_t>(b));
            const QString enc = CCrypt::Encode(text);
            ASSERT_EQ(enc.size(), 2 * text.size());
            // A character becomes two letters, the first from A to J and the second from A to Z.
            // That gives 10 * 26 = 260 pairs, enough for the 256 values of a byte.
            for (qsizetype i = 0; i < enc.size(); i += 2) {
                ASSERT_TRUE(enc[i] >= QLatin1Char('A') && enc[i] <= QLatin1Char('J'));
                ASSERT_TRUE(enc[i + 1] >= QLatin1Char('A') && enc[i + 1] <= QLatin1Char('Z'));
            }
            ASSERT_EQ(CCrypt::Decode(enc), text) << pos << " " << b;
        }
    }
    EXPECT_TRUE(CCrypt::Encode(QString()).isEmpty());
    // A single letter left over at the end makes no pair and is dropped: AB still comes back when
    // a stray C follows its four letters.
    EXPECT_EQ(CCrypt::Decode(CCrypt::Encode(QStringLiteral("AB")) + QLatin1Char('C')), QStringLiteral("AB"));
    // Only the low byte of a character is kept: U+4E2D scrambles like "-".
    EXPECT_EQ(CCrypt::Encode(QStringLiteral("中")), CCrypt::Encode(QStringLiteral("-")));
}

// Two hashes of one password must differ, yet both must match it in whatever case it is typed. A
// caller therefore cannot compare stored strings and has to go through PasswordMatches.
TEST_F(UserAccountsTest, HashedPasswordsVerifyCaseInsensitivelyAndDifferBySalt)
{
    const QString a = CUserAccounts::HashPassword(QStringLiteral("Secret9"));
    const QString b = CUserAccounts::HashPassword(QStringLiteral("Secret9"));
    // JZ marks the hashed form. Read as a byte in two letters it would be 9 * 26 + 25 = 259, more
    // than a byte can hold, so it cannot be mistaken for an encoded byte in that form.
    EXPECT_TRUE(a.startsWith(QLatin1String("JZ")));
    // 108 letters are 54 pairs. A shorter value is damaged, as the check with the first 60 letters
    // below shows.
    EXPECT_EQ(a.size(), 108);
    EXPECT_NE(a, b);
    for (QChar c : a) EXPECT_TRUE(c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    EXPECT_TRUE(CUserAccounts::PasswordMatches(a, QStringLiteral("secret9")));
    EXPECT_TRUE(CUserAccounts::PasswordMatches(b, QStringLiteral("SECRET9")));
    EXPECT_FALSE(CUserAccounts::PasswordMatches(a, QStringLiteral("secret8")));
    EXPECT_FALSE(CUserAccounts::PasswordMatches(a, QString()));
    // The scrambled form of the text is no key to the hash.
    EXPECT_FALSE(CUserAccounts::PasswordMatches(a, CCrypt::Decode(a)));
    // Damaged values never match.
    EXPECT_FALSE(CUserAccounts::PasswordMatches(a.left(60), QStringLiteral("secret9")));
    // A small z lies outside the A to Z alphabet of a hash. Index 50 is past the marker and the
    // round count, so it is the bad letter that has to be noticed here.
    QString bad = a;
    bad[50] = QLatin1Char('z');
    EXPECT_FALSE(CUserAccounts::PasswordMatches(bad, QStringLiteral("secret9")));
    // The marker for an absent entry is no password value: typing the text NoNameFound must not
    // open an account that is not in the file.
    EXPECT_FALSE(CUserAccounts::PasswordMatches(CUserAccounts::kMissing, QStringLiteral("NoNameFound")));
    // The old scrambled value is still understood.
    EXPECT_TRUE(CUserAccounts::PasswordMatches(CCrypt::Encode(QStringLiteral("KLOB")), QStringLiteral("klob")));
    // Characters beyond 8 bits count in full in a hash.
    EXPECT_FALSE(CUserAccounts::PasswordMatches(CUserAccounts::HashPassword(QStringLiteral("中")), QStringLiteral("-")));
}

TEST_F(UserAccountsTest, DefaultRoundsAreStoredWithTheHash)
{
    // The hash is made with 200000 rounds and checked with the setting back at 1000. If the check
    // used the setting, it would compute another digest and fail.
    CUserAccounts::s_nIterations = 200000;
    const QString slow = CUserAccounts::HashPassword(QStringLiteral("pw"));
    CUserAccounts::s_nIterations = 1000;
    // Verifying uses the stored count, not the current setting.
    EXPECT_TRUE(CUserAccounts::PasswordMatches(slow, QStringLiteral("PW")));
}

TEST_F(UserAccountsTest, AStoredHashAskingForTooManyRoundsIsRefusedAtOnce)
{
    // The round count sits in letters 4..11 of the stored form, two letters a byte.
    const auto withRounds = [](const QString& hash, quint32 n) {
        // Splits the count into four bytes, highest first, and writes each as b / 26 and b % 26
        // counted from A. For 1000 the bytes are 0, 0, 3 and 232, which give AA, AA, AD and IY.
        QString letters;
        for (int shift = 24; shift >= 0; shift -= 8) {
            const int b = int((n >> shift) & 0xFF);
            letters += QChar(u'A' + b / 26);
            letters += QChar(u'A' + b % 26);
        }
        return hash.left(4) + letters + hash.mid(12);
    };
    const QString hash = CUserAccounts::HashPassword(QStringLiteral("pw"));
    // Proves the helper first: putting in the count the hash already has must change nothing.
    // Otherwise the refusals below could come from a malformed string and not from the count.
    ASSERT_EQ(withRounds(hash, 1000), hash);
    // 10^8 rounds would take minutes on the window thread: refused without hashing.
    for (quint32 n : {quint32(CUserAccounts::kMaxIterations) + 1, 100000000u}) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(CUserAccounts::PasswordMatches(withRounds(hash, n), QStringLiteral("pw"))) << n;
        // The failed match alone would prove little, since hashing with a changed count gives a
        // wrong digest anyway. The time shows that the large count was turned down before the work
        // began.
        EXPECT_LT(timer.elapsed(), 1000) << n;
    }
}

// Edits a file shared with other parts of the program and compares the complete bytes, so a
// changed blank line, remark, line end or section order would show.
TEST_F(UserAccountsTest, ProfileWriteKeepsOtherLinesAndIsPrivate)
{
    // Section and key are in small letters here while the calls below use capitals, so lookup must
    // ignore case.
    WriteFile(kOtherSection + "[userinfo]\r\nname=OLD\r\n; a remark\r\n\r\n[Tail]\r\nX=1\r\n");
    CProfileFile file(m_path);
    EXPECT_EQ(file.GetString(QStringLiteral("UserInfo"), QStringLiteral("Name"), QStringLiteral("d")), QStringLiteral("OLD"));
    EXPECT_EQ(file.GetString(QStringLiteral("UserInfo"), QStringLiteral("Name4"), QStringLiteral("NoNameFound")),
              QStringLiteral("NoNameFound"));
    ASSERT_TRUE(file.WriteString(QStringLiteral("UserInfo"), QStringLiteral("Name"), QStringLiteral("NEW")));
    ASSERT_TRUE(file.WriteString(QStringLiteral("UserInfo"), QStringLiteral("Name2"), QStringLiteral("TWO")));
    ASSERT_TRUE(file.WriteString(QStringLiteral("Fresh"), QStringLiteral("K"), QStringLiteral("V")));
    // A replaced key takes the caller's spelling, but the section header keeps its own. Name2 goes
    // after the last filled line of its section, before the blank line, and the unknown section
    // Fresh is added at the end. Line ends stay CR LF.
    EXPECT_EQ(FileBytes(), kOtherSection + "[userinfo]\r\nName=NEW\r\n; a remark\r\nName2=TWO\r\n\r\n[Tail]\r\nX=1\r\n[Fresh]\r\nK=V\r\n");
    EXPECT_EQ(QFile::permissions(m_path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // A file from Windows in the Chinese code page: the other lines keep their bytes, and a
    // new line is written in that code page.
    const QByteArray gbkProject = QByteArray("[Project]\r\nName=") + QByteArray::fromHex("cad4d1e9d7aebac5") + "\r\n";
    WriteFile(gbkProject + "[UserInfo]\r\nName1=OLD\r\n");
    // The same CProfileFile object is still in use although the file was rewritten behind it, so
    // it must notice the change and not write back its earlier content.
    ASSERT_TRUE(file.WriteString(QStringLiteral("UserInfo"), QStringLiteral("Name1"), QStringLiteral("HASH")));
    ASSERT_TRUE(file.WriteString(QStringLiteral("Project"), QStringLiteral("Site"), QString::fromUtf8("试验")));
    EXPECT_EQ(FileBytes(), QByteArray("[Project]\r\nName=") + QByteArray::fromHex("cad4d1e9d7aebac5") + "\r\nSite="
                               + QByteArray::fromHex("cad4d1e9") + "\r\n[UserInfo]\r\nName1=HASH\r\n");
    // Reading turns the code page bytes into Unicode text, so callers deal with one form whichever
    // encoding the file has.
    EXPECT_EQ(file.GetString(QStringLiteral("Project"), QStringLiteral("Name"), QString()), QString::fromUtf8("试验桩号"));
    // A UTF-8 file stays UTF-8.
    WriteFile(QByteArray("[Project]\nName=") + QString::fromUtf8("试验").toUtf8() + "\n");
    // The file has bare LF line ends, and the added line follows them just as it followed CR LF
    // above.
    ASSERT_TRUE(file.WriteString(QStringLiteral("Project"), QStringLiteral("Site"), QString::fromUtf8("桩")));
    EXPECT_EQ(FileBytes(), QByteArray("[Project]\nName=") + QString::fromUtf8("试验").toUtf8() + "\nSite="
                               + QString::fromUtf8("桩").toUtf8() + "\n");

    // The folder does not exist and WriteString does not create it: the write reports failure, and
    // a read gives the caller's default.
    CProfileFile nowhere(m_dir.filePath(QStringLiteral("missing/dir/Config.ini")));
    EXPECT_FALSE(nowhere.WriteString(QStringLiteral("UserInfo"), QStringLiteral("Name"), QStringLiteral("X")));
    EXPECT_EQ(nowhere.GetString(QStringLiteral("UserInfo"), QStringLiteral("Name"), QStringLiteral("NoNameFound")),
              QStringLiteral("NoNameFound"));
}

// With no room for the new content the write must fail and leave the old file whole. This holds
// only if the new bytes are not written over the old ones in place.
TEST(ProfileFile, AFullDiskKeepsEveryAccount)
{
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString path = disk.path(QStringLiteral("Config.ini"));
    CProfileFile file(path);
    ASSERT_TRUE(file.WriteString(QStringLiteral("UserInfo"), QStringLiteral("Name"), QStringLiteral("OLD")));
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(file.WriteString(QStringLiteral("UserInfo"), QStringLiteral("Name1"), QStringLiteral("NEW")));
    EXPECT_EQ(file.GetString(QStringLiteral("UserInfo"), QStringLiteral("Name"), QString()), QStringLiteral("OLD"));
    // The failed save leaves no partial or temporary file next to Config.ini.
    EXPECT_EQ(disk.files(), QStringList{QStringLiteral("Config.ini")});
}

// Follows one file through a good save over looser permissions and then a save on a disk made
// read-only, comparing bytes, permissions and the reported cause.
TEST(ProfileFile, ASaveIsJudgedByTheDataThatLanded)
{
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString path = disk.path(QStringLiteral("Config.ini"));
    CProfileFile file(path);
    ASSERT_TRUE(file.WriteString(QStringLiteral("UserInfo"), QStringLiteral("Name"), QStringLiteral("OLD")));
    // Made private to its owner as it is made, whatever the file it replaces allowed.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    EXPECT_TRUE(file.WriteString(QStringLiteral("UserInfo"), QStringLiteral("Name1"), QStringLiteral("NEW")));
    // Qt reports the owner's rights twice on Unix, as Owner and as User bits. The mask 0x0FFF
    // drops the Owner bits and keeps user, group and other, so the comparison is exact.
    EXPECT_EQ(QFile::permissions(path) & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
    const auto bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A file that WriteString made itself has LF line ends here, as there were no earlier lines to
    // follow.
    EXPECT_EQ(bytes(), QByteArray("[UserInfo]\nName=OLD\nName1=NEW\n"));

    // Nothing landed: a failed save, and the file as it was.
    ASSERT_TRUE(disk.makeReadOnly());
    EXPECT_FALSE(file.WriteString(QStringLiteral("UserInfo"), QStringLiteral("Name2"), QStringLiteral("LOST")));
    // WriteFailure tells the cause of the write that just failed, in words ready to show to the
    // user, so it is asked for right after that call.
    EXPECT_EQ(file.WriteFailure(), QStringLiteral("磁盘是只读的，不能写入。"));
    EXPECT_EQ(bytes(), QByteArray("[UserInfo]\nName=OLD\nName1=NEW\n"));
    EXPECT_EQ(disk.files(), QStringList{QStringLiteral("Config.ini")});
    // A new object has to read the file itself. The value LOST would show up here if it had
    // reached the disk.
    EXPECT_EQ(CProfileFile(path).GetString(QStringLiteral("UserInfo"), QStringLiteral("Name2"), QStringLiteral("none")),
              QStringLiteral("none"));
}

// The stored copy is reused while size and modification time are the same. The test rewrites the
// file under an unchanged stamp to prove the reuse, and then changes the size to prove the new
// reading.
TEST_F(UserAccountsTest, ProfileIsReadOnceUntilItChangesAndAHugeFileIsRefused)
{
    // Many keys of one file cost one reading: the file is gone, the values stay.
    WriteFile("[UserInfo]\nName1=A\nName2=B\n");
    CProfileFile file(m_path);
    EXPECT_EQ(file.GetString(QStringLiteral("UserInfo"), QStringLiteral("Name1"), QString()), QStringLiteral("A"));
    QFile f(m_path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Taken before the rewrite, because writing moves the time on and the old value must be put
    // back later.
    const QDateTime modified = QFileInfo(m_path).lastModified();
    // The new text is as long as the old one, 27 bytes, so the size gives no hint that the letters
    // A and B became C and D.
    ASSERT_TRUE(f.resize(0) && f.write("[UserInfo]\nName1=C\nName2=D\n") > 0);
    // Closing flushes the data and so sets a new time. The old time is therefore put back in a
    // second opening; done before this close it would be overwritten.
    f.close();
    // Same size and time: taken as the file already read (a changed file has another).
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(modified, QFileDevice::FileModificationTime);
    f.close();
    // B is the value from the first reading, though the disk now holds D.
    EXPECT_EQ(file.GetString(QStringLiteral("UserInfo"), QStringLiteral("Name2"), QString()), QStringLiteral("B"));
    // The text is now 19 bytes and not 27, so the change is noticed even if the clock has not
    // moved on between the writes.
    WriteFile("[UserInfo]\nName1=E\n");
    EXPECT_EQ(file.GetString(QStringLiteral("UserInfo"), QStringLiteral("Name1"), QString()), QStringLiteral("E"));

    // A file far larger than any settings file: refused once with a message, read as
    // empty, and never rewritten.
    ScriptedPrompt prompt;
    // The remark line alone is kMaxBytes long, so the header and the first key put the file over
    // the limit. Name1 stands at the very start: reading just a first part would find A and fail
    // the checks for none.
    const QByteArray huge = "[UserInfo]\nName1=A\n" + QByteArray(CProfileFile::kMaxBytes, ';') + "\n";
    WriteFile(huge);
    CProfileFile big(m_path);
    EXPECT_EQ(big.GetString(QStringLiteral("UserInfo"), QStringLiteral("Name1"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(big.GetString(QStringLiteral("UserInfo"), QStringLiteral("Name2"), QStringLiteral("none")),
              QStringLiteral("none"));
    // The object holds the file as empty, so a write that went ahead would replace the whole
    // content with one key.
    EXPECT_FALSE(big.WriteString(QStringLiteral("UserInfo"), QStringLiteral("Name1"), QStringLiteral("X")));
    // Two reads and a write on this object lead to one message, not three.
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Config.ini过大，不是程序的设置文件，未予读取！")});
    EXPECT_EQ(FileBytes(), huge);
}

// The reset writes names in scrambled form and passwords as hashes, and leaves the foreign section
// at the start of the file byte for byte.
TEST_F(UserAccountsTest, FactoryResetWritesTheFactoryAccountsHashed)
{
    WriteFile(kOtherSection);
    const CUserAccounts::FactoryAccounts f = CUserAccounts::Factory();
    EXPECT_EQ(f.user1, QStringLiteral("KLOB"));
    EXPECT_EQ(f.user2, QStringLiteral("pirtz"));
    CUserAccounts accounts = Accounts();
    ASSERT_TRUE(accounts.FactoryReset());
    EXPECT_TRUE(FileBytes().startsWith(kOtherSection));
    EXPECT_EQ(accounts.Read(CUserAccounts::kName1), CCrypt::Encode(QStringLiteral("KLOB")));
    // The settings file gives the second name in small letters, but it is stored from capitals.
    // Login can then ignore the case in which a name is typed.
    EXPECT_EQ(accounts.Read(CUserAccounts::kName2), CCrypt::Encode(QStringLiteral("PIRTZ")));
    EXPECT_TRUE(CUserAccounts::IsHashed(accounts.Read(CUserAccounts::kPassword1)));
    EXPECT_TRUE(accounts.CheckPassword(CUserAccounts::kPassword1, QStringLiteral("klob")));
    EXPECT_TRUE(accounts.CheckPassword(CUserAccounts::kPassword2, QStringLiteral("PIRTZ")));
    EXPECT_FALSE(FileBytes().contains("KLOB"));

    CUserAccounts nowhere(m_dir.filePath(QStringLiteral("missing/dir/Config.ini")));
    EXPECT_FALSE(nowhere.FactoryReset());
}

TEST_F(UserAccountsTest, FactoryAccountsAreASettingsFileNotPartOfTheProgram)
{
    // The build puts the file beside the executable; the program carries no copy.
    EXPECT_EQ(CUserAccounts::FactoryAccountsFile(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/FactoryAccounts.ini"));
    // A path starting with :/ names a Qt resource built into the executable, so this shows that
    // the accounts were not compiled in.
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/app/factoryaccounts.ini")));

    // One in the program folder takes its place.
    QFile site(programFile(QStringLiteral("FactoryAccounts.ini")));
    ASSERT_TRUE(site.open(QIODevice::WriteOnly));
    site.write("[UserInfo]\nUser1=ANNA\nPassword1=one\nUser2=BERT\nPassword2=two\n");
    site.close();
    const CUserAccounts::FactoryAccounts f = CUserAccounts::Factory();
    // Removed before any check, so that a failure below cannot leave the file in the program
    // folder for later tests. The values were already copied into f.
    site.remove();
    EXPECT_EQ(f.user1, QStringLiteral("ANNA"));
    EXPECT_EQ(f.password1, QStringLiteral("one"));
    EXPECT_EQ(f.user2, QStringLiteral("BERT"));
    EXPECT_EQ(f.password2, QStringLiteral("two"));
}

// Runs both forms of the dialog, at start and for a switch of user, over one table. The level
// comes from which account matched, 1 for the first and 2 for the second, and a password counts
// just for its own account.
TEST_F(UserAccountsTest, LoginGivesTheLevelOrTheMessage)
{
    WriteLegacyAccounts("KLOB", "one", "PIRTZ", "two");
    struct Case {
        bool switchMode;
        const char* user;
        const char* password;
        int level;            // -1: stays open, level unchanged
        const char* message;
    } cases[] = {
        {false, "klob", "ONE", 1, ""},
        {true, "Pirtz", "two", 2, ""},
        {false, "KLOB", "two", -1, "密码错误!请重新输入，或点击\"取消\"使用默认方式登陆!"},
        {true, "KLOB", "two", -1, "密码错误,请重新输入!"},
        {false, "nobody", "x", -1, "用户名不存在!请重新输入，或点击\"取消\"使用默认方式登陆!"},
        {true, "nobody", "x", -1, "用户名不存在,请重新输入!"},
        {false, "", "", -1, "用户名不可为空!请重新输入，或点击\"取消\"使用默认方式登陆!"},
    };
    for (const Case& c : cases) {
        ScriptedPrompt prompt;
        // No login here gives level 7, so a refused login that changed the level in any way is
        // seen.
        AfxGetAppContext().m_nUserLevel = 7;
        CLoginDlg dlg;
        dlg.m_accounts = Accounts();
        // The mode decides both the window title and the wording of the refusals, so it is set
        // before the dialog is shown.
        dlg.m_bSwitchUser = c.switchMode;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), c.switchMode ? QStringLiteral("切换用户权限") : QStringLiteral("VOK_QKIV系统登陆"));
        Type(&dlg, CLoginDlg::IDC_USER, QString::fromUtf8(c.user));
        Type(&dlg, CLoginDlg::IDC_PASSWORD, QString::fromUtf8(c.password));
        Click(&dlg, CLoginDlg::IDC_OK);
        if (c.level >= 0) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.user;
            EXPECT_EQ(AfxGetAppContext().m_nUserLevel, c.level) << c.user;
            EXPECT_TRUE(prompt.shown.empty());
        } else {
            EXPECT_TRUE(dlg.isVisible()) << c.user;
            EXPECT_EQ(AfxGetAppContext().m_nUserLevel, 7) << c.user;
            // An ASSERT and not an EXPECT, because shown[0] below would be out of range if no
            // message had come.
            ASSERT_EQ(prompt.shown.size(), 1u) << c.user;
            EXPECT_EQ(prompt.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(prompt.shown[0].type, unsigned(MB_OK));
        }
    }
}

// With both fields left empty, a switch of user asks about going back to level 0, where the login
// at start reports an empty name. Cancel keeps the dialog and the level; OK accepts and sets 0.
TEST_F(UserAccountsTest, SwitchToDefaultRightsAsksFirst)
{
    WriteLegacyAccounts("KLOB", "one", "PIRTZ", "two");
    ScriptedPrompt prompt;
    // Given out in order, one for each box: the first click is cancelled and the second confirmed.
    prompt.answers = {IDCANCEL, IDOK};
    AfxGetAppContext().m_nUserLevel = 2;
    CLoginDlg dlg;
    dlg.m_accounts = Accounts();
    dlg.m_bSwitchUser = true;
    dlg.show();
    Click(&dlg, CLoginDlg::IDC_OK);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(AfxGetAppContext().m_nUserLevel, 2);
    Click(&dlg, CLoginDlg::IDC_OK);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(AfxGetAppContext().m_nUserLevel, 0);
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[1].text, QStringLiteral("是否切换到默认用户权限?"));
    EXPECT_EQ(prompt.shown[1].caption, QStringLiteral("复位默认"));
    EXPECT_EQ(prompt.shown[1].type, unsigned(MB_OKCANCEL));
}

// A login is the one moment when the typed password is known to be right, so the old value can be
// turned into a hash then. Just the entry of the account that logged in is converted.
TEST_F(UserAccountsTest, OldScrambledPasswordIsReplacedByItsHashAfterLogin)
{
    WriteLegacyAccounts("KLOB", "one", "PIRTZ", "two");
    const QByteArray before = FileBytes();
    ScriptedPrompt prompt;
    CLoginDlg dlg;
    dlg.m_accounts = Accounts();
    dlg.show();
    Type(&dlg, CLoginDlg::IDC_USER, QStringLiteral("pirtz"));
    Type(&dlg, CLoginDlg::IDC_PASSWORD, QStringLiteral("wrong"));
    Click(&dlg, CLoginDlg::IDC_OK);
    EXPECT_EQ(FileBytes(), before);   // a failed login writes nothing

    // The name is not typed again: it stays in its field after a refused login.
    Type(&dlg, CLoginDlg::IDC_PASSWORD, QStringLiteral("two"));
    Click(&dlg, CLoginDlg::IDC_OK);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    CUserAccounts accounts = Accounts();
    const QString stored = accounts.Read(CUserAccounts::kPassword2);
    EXPECT_TRUE(CUserAccounts::IsHashed(stored));
    EXPECT_TRUE(CUserAccounts::PasswordMatches(stored, QStringLiteral("TWO")));
    // The other account and the names stay as they were.
    EXPECT_EQ(accounts.Read(CUserAccounts::kPassword1), CCrypt::Encode(QStringLiteral("ONE")));
    EXPECT_EQ(accounts.Read(CUserAccounts::kName2), CCrypt::Encode(QStringLiteral("PIRTZ")));
    EXPECT_TRUE(FileBytes().startsWith(kOtherSection));
    // The hashed value logs in as well.
    EXPECT_TRUE(accounts.CheckPassword(CUserAccounts::kPassword2, QStringLiteral("two")));
}

// Level 0 means nobody is logged in, so there is no account whose password could be changed.
TEST_F(UserAccountsTest, PasswordChangeAtLevelZeroIsRefused)
{
    ScriptedPrompt prompt;
    AfxGetAppContext().m_nUserLevel = 0;
    CPasswordModify dlg;
    dlg.m_accounts = Accounts();
    // No click follows, so DoModal has to refuse and return on its own. A dialog that really
    // opened here would hold up the test.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("您未登陆，不可修改密码!"));
    EXPECT_FALSE(QFile::exists(m_path));
}

// The level picks the account: level 1 edits the first name and password and has no access to the
// unlock fields. One dialog goes through two refusals and then a success.
TEST_F(UserAccountsTest, PasswordChangeAtLevelOne)
{
    WriteLegacyAccounts("KLOB", "one", "PIRTZ", "two");
    ScriptedPrompt prompt;
    AfxGetAppContext().m_nUserLevel = 1;
    CPasswordModify dlg;
    dlg.m_accounts = Accounts();
    dlg.show();
    EXPECT_EQ(dlg.Edit(CPasswordModify::IDC_USER)->text(), QStringLiteral("KLOB"));
    EXPECT_TRUE(dlg.Edit(CPasswordModify::IDC_USER)->isReadOnly());
    EXPECT_FALSE(dlg.Edit(CPasswordModify::IDC_OLD_UNLOCK)->isEnabled());
    EXPECT_FALSE(dlg.Edit(CPasswordModify::IDC_NEW_UNLOCK)->isEnabled());

    // Old and new password are both empty here, and the message names the new one, so that is
    // tested before the file is consulted.
    Click(&dlg, IDOK);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("登录新密码不可为空，请重新输入!"));
    // This is the right password of the other account. At level 1 it must not count.
    Type(&dlg, CPasswordModify::IDC_OLD_PASSWORD, QStringLiteral("two"));
    Type(&dlg, CPasswordModify::IDC_NEW_PASSWORD, QStringLiteral("Fresh1"));
    Click(&dlg, IDOK);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("原登录密码错误，请重新输入!"));
    EXPECT_TRUE(dlg.isVisible());

    // Ticking the box lets the name be changed as well.
    dlg.findChild<QCheckBox*>(QString::number(CPasswordModify::IDC_CHANGE_NAME))->setChecked(true);
    EXPECT_FALSE(dlg.Edit(CPasswordModify::IDC_USER)->isReadOnly());
    Type(&dlg, CPasswordModify::IDC_USER, QStringLiteral("engineer"));
    // The new password typed before the refusal is still in its field, which is why Fresh1 is what
    // gets stored.
    Type(&dlg, CPasswordModify::IDC_OLD_PASSWORD, QStringLiteral("ONE"));
    Click(&dlg, IDOK);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("登录密码修改成功!"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    CUserAccounts accounts = Accounts();
    EXPECT_EQ(accounts.Read(CUserAccounts::kName1), CCrypt::Encode(QStringLiteral("ENGINEER")));
    EXPECT_TRUE(CUserAccounts::IsHashed(accounts.Read(CUserAccounts::kPassword1)));
    EXPECT_TRUE(accounts.CheckPassword(CUserAccounts::kPassword1, QStringLiteral("fresh1")));
    // The second password is still scrambled: a change to one account does not convert the other.
    EXPECT_EQ(accounts.Read(CUserAccounts::kPassword2), CCrypt::Encode(QStringLiteral("TWO")));
}

// A rename to an empty name or to the other account's name would lock the account out: it
// is refused and nothing is written.
TEST_F(UserAccountsTest, ARenameThatWouldLockTheAccountOutIsRefused)
{
    WriteLegacyAccounts("KLOB", "one", "PIRTZ", "two");
    const QByteArray before = [this] {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ScriptedPrompt prompt;
    AfxGetAppContext().m_nUserLevel = 1;
    CPasswordModify dlg;
    dlg.m_accounts = Accounts();
    dlg.show();
    dlg.findChild<QCheckBox*>(QString::number(CPasswordModify::IDC_CHANGE_NAME))->setChecked(true);
    // Blanks count as an empty name, and the other account's name is caught in small letters too,
    // because login does not tell case apart.
    const std::pair<const char*, const char16_t*> cases[] = {
        {"", u"用户名不可为空，请重新输入!"}, {"  ", u"用户名不可为空，请重新输入!"},
        {"pirtz", u"该用户名已被另一用户使用，请重新输入!"}};
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        // All three fields are filled anew in each round with correct passwords, so the name is
        // the sole reason for a refusal and no round depends on what the last one left.
        Type(&dlg, CPasswordModify::IDC_USER, QString::fromLatin1(name));
        Type(&dlg, CPasswordModify::IDC_OLD_PASSWORD, QStringLiteral("one"));
        Type(&dlg, CPasswordModify::IDC_NEW_PASSWORD, QStringLiteral("Fresh1"));
        Click(&dlg, IDOK);
        EXPECT_EQ(prompt.lastText(), QString::fromUtf16(message));
        EXPECT_TRUE(dlg.isVisible());
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}

// At level 2 one dialog changes either the login password or the unlock password, and the field
// with the focus decides which. The last part opens the unlock dialog on the same file to show
// that the new password is in force.
TEST_F(UserAccountsTest, UnlockPasswordChangeFollowsTheFocusAtLevelTwo)
{
    WriteLegacyAccounts("KLOB", "one", "PIRTZ", "two");
    // Adds the unlock entry in the old scrambled form, so the change below also covers checking an
    // old value.
    CUserAccounts(m_path).Write(CUserAccounts::kUnlock, CCrypt::Encode(QStringLiteral("OPEN")));
    ScriptedPrompt prompt;
    AfxGetAppContext().m_nUserLevel = 2;
    CPasswordModify dlg;
    dlg.m_accounts = Accounts();
    dlg.show();
    // Focus events reach just the active window, and activation needs the event loop to run.
    // Without the wait the focus change below might not switch the mode.
    dlg.activateWindow();
    QTest::qWait(20);
    EXPECT_EQ(dlg.Edit(CPasswordModify::IDC_USER)->text(), QStringLiteral("PIRTZ"));

    dlg.Edit(CPasswordModify::IDC_OLD_UNLOCK)->setFocus();
    QTest::qWait(10);
    EXPECT_FALSE(dlg.m_bLoginMode);
    EXPECT_TRUE(dlg.Edit(CPasswordModify::IDC_NEW_UNLOCK)->isEnabled());
    // The login field is switched off with the mode, so OK has one clear meaning.
    EXPECT_FALSE(dlg.Edit(CPasswordModify::IDC_NEW_PASSWORD)->isEnabled());
    // Enter moves to the next field and does not close the dialog.
    QTest::keyClick(dlg.Edit(CPasswordModify::IDC_OLD_UNLOCK), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dlg.Edit(CPasswordModify::IDC_NEW_UNLOCK));
    // QDialog closes on Escape by default; this dialog must stay open with what was typed.
    QTest::keyClick(dlg.Edit(CPasswordModify::IDC_NEW_UNLOCK), Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());

    Click(&dlg, IDOK);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("解锁新密码不可为空，请重新输入!"));
    Type(&dlg, CPasswordModify::IDC_OLD_UNLOCK, QStringLiteral("shut"));
    Type(&dlg, CPasswordModify::IDC_NEW_UNLOCK, QStringLiteral("door"));
    Click(&dlg, IDOK);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("原解锁密码输入错误，请重新输入!"));
    // Just the old password is corrected; door is still in the new field from the refused try.
    Type(&dlg, CPasswordModify::IDC_OLD_UNLOCK, QStringLiteral("open"));
    Click(&dlg, IDOK);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("解锁密码修改成功!"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    CUndoMouseDlg unlock;
    unlock.m_accounts = Accounts();
    unlock.show();
    // The replaced password is tried first and must be refused. The new one is then accepted in
    // capitals, although it was set in small letters.
    Type(&unlock, CUndoMouseDlg::IDC_PASSWORD, QStringLiteral("open"));
    Click(&unlock, CUndoMouseDlg::IDC_OK);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("密码错误，请重新输入!"));
    EXPECT_TRUE(unlock.isVisible());
    Type(&unlock, CUndoMouseDlg::IDC_PASSWORD, QStringLiteral("DOOR"));
    Click(&unlock, CUndoMouseDlg::IDC_OK);
    EXPECT_EQ(unlock.result(), QDialog::Accepted);
}

// A password change that did not reach the disk has to keep the dialog open, so the user does not
// leave believing in a password that was not saved.
TEST_F(UserAccountsTest, AFailedWriteIsReportedNotCalledASuccess)
{
    WriteLegacyAccounts("KLOB", "one", "PIRTZ", "two");
    ScriptedPrompt prompt;
    AfxGetAppContext().m_nUserLevel = 1;
    CPasswordModify dlg;
    dlg.m_accounts = Accounts();
    dlg.show();
    // The folder goes away: the file can be read no more, nor written.
    dlg.m_accounts = CUserAccounts(m_dir.filePath(QStringLiteral("gone/Config.ini")));
    Type(&dlg, CPasswordModify::IDC_OLD_PASSWORD, QStringLiteral("one"));
    Type(&dlg, CPasswordModify::IDC_NEW_PASSWORD, QStringLiteral("new"));
    Click(&dlg, IDOK);
    EXPECT_NE(prompt.lastText(), QStringLiteral("登录密码修改成功!"));
    // The exact wording is left open: it must not be the success message, and it must name the
    // file the user has to look at.
    EXPECT_TRUE(prompt.lastText().contains(QStringLiteral("Config.ini")));
    EXPECT_TRUE(dlg.isVisible());
}

// The file holds no unlock entry. The typed text is the fallback that the profile tests pass for
// an absent key, so comparing input with such a fallback would open the lock.
TEST_F(UserAccountsTest, MissingUnlockPasswordNeverUnlocks)
{
    WriteLegacyAccounts("KLOB", "one", "PIRTZ", "two");
    ScriptedPrompt prompt;
    CUndoMouseDlg unlock;
    unlock.m_accounts = Accounts();
    unlock.show();
    Type(&unlock, CUndoMouseDlg::IDC_PASSWORD, QStringLiteral("NoNameFound"));
    Click(&unlock, CUndoMouseDlg::IDC_OK);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("密码错误，请重新输入!"));
    EXPECT_TRUE(unlock.isVisible());
}

// Config.ini with a link, a dangling link or a pipe at its name: the password change reads
// without blocking and never writes through it; a file that cannot be written is told with
// the cause.
TEST_F(UserAccountsTest, APasswordChangeKeepsToTheRuleAtConfigIni)
{
    const auto enc = [](const char* s) { return CCrypt::Encode(QString::fromUtf8(s).toUpper()).toLatin1(); };
    const QByteArray accounts = "[UserInfo]\r\nName=" + enc("KLOB") + "\r\nName1=" + enc("one") + "\r\nName2="
                                + enc("PIRTZ") + "\r\nName3=" + enc("two") + "\r\n";
    AfxGetAppContext().m_nUserLevel = 2;
    // Builds a new dialog on each call and takes its accounts from the m_path of that moment. The
    // full disk part depends on this, since it changes m_path before calling again.
    const auto changePassword = [this] {
        CPasswordModify dlg;
        dlg.m_accounts = Accounts();
        dlg.show();
        Type(&dlg, CPasswordModify::IDC_OLD_PASSWORD, QStringLiteral("two"));
        Type(&dlg, CPasswordModify::IDC_NEW_PASSWORD, QStringLiteral("Fresh2"));
        Click(&dlg, IDOK);
    };
    for (const Hazard h : kHazards) {
        SCOPED_TRACE(hazardName(h));
        const NameHazard hazard(m_path, h, accounts);
        ASSERT_TRUE(hazard.laid());
        ScriptedPrompt prompt;
        // Opening a pipe for reading can block until somebody writes to it, so the change is run
        // under a guard against hanging and not called directly.
        EXPECT_TRUE(finishesWithoutHanging(m_path, changePassword));
        EXPECT_TRUE(hazard.keptToTheRule());
        if (h == Hazard::LinkToFile) {
            // Read through the link, written as the program's own private file in its place.
            EXPECT_EQ(prompt.lastText(), QStringLiteral("登录密码修改成功!"));
            EXPECT_TRUE(hazard.regularFileAtName());
            EXPECT_TRUE(Accounts().CheckPassword(CUserAccounts::kPassword2, QStringLiteral("fresh2")));
            EXPECT_EQ(QFile::permissions(m_path) & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
        } else {
            // No accounts there: the old password cannot match, and nothing is written.
            EXPECT_EQ(prompt.lastText(), QStringLiteral("原登录密码错误，请重新输入!"));
        }
        // A write refused at a pipe says why.
        if (h == Hazard::Pipe) {
            // The password change gave up at the old password and tried no write, so a direct
            // write is needed to see the cause reported for a pipe.
            CProfileFile file(m_path);
            EXPECT_FALSE(file.WriteString(QStringLiteral("UserInfo"), QStringLiteral("Name4"), QStringLiteral("X")));
            EXPECT_EQ(file.WriteFailure(), QStringLiteral("该名称处不是普通文件（是文件夹、管道或设备），不能写入。"));
            EXPECT_TRUE(hazard.pipeAtName());
        }
        // Frees the name before the next obstacle is laid at the same path.
        hazard.remove();
    }
    FullDisk disk;
    // The obstacle rounds above have run by now. Without the mount the test is still reported as
    // skipped unless one of them failed.
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    m_path = disk.path(QStringLiteral("Config.ini"));
    WriteFile(accounts);
    // Filled after the accounts are written, so the old password can be read and matched, and the
    // change fails at the save and not before.
    ASSERT_TRUE(disk.fill());
    ScriptedPrompt prompt;
    changePassword();
    // The first line names the file and the second gives the cause, so the user learns that space
    // is short and not that rights are missing.
    EXPECT_EQ(prompt.lastText(), QStringLiteral("密码未能保存到Config.ini,请检查该文件是否可写!\n磁盘空间不足。"));
    EXPECT_EQ(FileBytes(), accounts);
}
