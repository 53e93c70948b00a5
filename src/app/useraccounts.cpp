/*
 * Stores two accounts and an unlock password as entries of one settings section, and checks typed
 * names and passwords against them. Names are upper-cased and run through CCrypt::Encode; new
 * passwords become a PBKDF2 hash written in letters. PasswordMatches takes both hashed and encoded
 * entries, and CheckPassword turns an encoded one into a hash after a match. FactoryReset fills
 * both accounts from a separate defaults file.
 */
#include "app/useraccounts.h"

#include "app/crypt.h"
#include "platform/programdir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>

const QString CUserAccounts::kSection = QStringLiteral("UserInfo");
// These strings are the on-disk format and do not follow the constants' names: the first password
// is under "Name1", the second name under "Name2".
const QString CUserAccounts::kName1 = QStringLiteral("Name");
const QString CUserAccounts::kPassword1 = QStringLiteral("Name1");
const QString CUserAccounts::kName2 = QStringLiteral("Name2");
const QString CUserAccounts::kPassword2 = QStringLiteral("Name3");
const QString CUserAccounts::kUnlock = QStringLiteral("Name4");
const QString CUserAccounts::kMissing = QStringLiteral("NoNameFound");

// Used for new hashes; each hash carries its own count, so a change here within kMaxIterations
// leaves existing ones checkable.
int CUserAccounts::s_nIterations = 200000;

namespace {

// "JZ" stands for 259, beyond the 255 that a scrambled character can give.
const QString kHashMark = QStringLiteral("JZ");
constexpr unsigned char kHashVersion = 1;
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;
constexpr int kHeaderBytes = 1 + 4;

// Writes two base-26 letters per byte: 200 is 7 * 26 + 18, so it becomes "HS".
QString lettersOf(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const int b = static_cast<unsigned char>(c);
        out += QChar(u'A' + b / 26);
        out += QChar(u'A' + b % 26);
    }
    return out;
}

// Undoes lettersOf; fails on an odd length, a character outside A to Z or a pair above "JV", which
// is 255. After a failure out may hold part of the bytes.
bool bytesOf(const QString& letters, QByteArray& out)
{
    if (letters.size() % 2) return false;
    out.clear();
    for (qsizetype i = 0; i < letters.size(); i += 2) {
        const int hi = letters[i].unicode() - u'A';
        const int lo = letters[i + 1].unicode() - u'A';
        if (hi < 0 || hi > 25 || lo < 0 || lo > 25) return false;
        const int b = hi * 26 + lo;
        if (b > 255) return false;
        out += static_cast<char>(b);
    }
    return true;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    // Upper-cased as before, so passwords stay case-insensitive; all of each character counts.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUpper().toUtf8(),
                                              salt, iterations, kDigestBytes);
}

// Differences are gathered over the full length, so the time taken does not tell where the first
// one is.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

CUserAccounts::CUserAccounts() : CUserAccounts(programFile(QStringLiteral("Config.ini"))) {}

CUserAccounts::CUserAccounts(const QString& path) : m_file(path) {}

QString CUserAccounts::Read(const QString& key) const
{
    return m_file.GetString(kSection, key, kMissing);
}

bool CUserAccounts::Write(const QString& key, const QString& value)
{
    return m_file.WriteString(kSection, key, value);
}

QString CUserAccounts::EncodeName(const QString& name) { return CCrypt::Encode(name.toUpper()); }

bool CUserAccounts::NameMatches(const QString& stored, const QString& typed)
{
    return EncodeName(typed) == stored;
}

QString CUserAccounts::HashPassword(const QString& password)
{
    QByteArray salt(kSaltBytes, '\0');
    // Fills the 16 bytes as four 32-bit words, so kSaltBytes must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    const quint32 n = static_cast<quint32>(s_nIterations);
    QByteArray bytes;
    bytes += static_cast<char>(kHashVersion);
    // Highest byte first: 200000 is stored as 00 03 0D 40, and PasswordMatches reads it back in
    // that order.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((n >> shift) & 0xFF);
    bytes += salt;
    bytes += derive(password, salt, s_nIterations);
    // The 1 + 4 + 16 + 32 = 53 bytes give 106 letters, 108 with the mark.
    return kHashMark + lettersOf(bytes);
}

bool CUserAccounts::IsHashed(const QString& stored) { return stored.startsWith(kHashMark); }

bool CUserAccounts::PasswordMatches(const QString& stored, const QString& typed)
{
    if (!IsHashed(stored)) return CCrypt::Encode(typed.toUpper()) == stored;
    QByteArray bytes;
    if (!bytesOf(stored.mid(kHashMark.size()), bytes)) return false;
    if (bytes.size() != kHeaderBytes + kSaltBytes + kDigestBytes) return false;
    if (static_cast<unsigned char>(bytes[0]) != kHashVersion) return false;
    quint32 n = 0;
    for (int i = 1; i <= 4; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[i]);
    // The count comes from the file, so the upper limit bounds how long one check can take.
    if (n == 0 || n > static_cast<quint32>(kMaxIterations)) return false;
    const QByteArray salt = bytes.mid(kHeaderBytes, kSaltBytes);
    return sameBytes(derive(typed, salt, static_cast<int>(n)), bytes.mid(kHeaderBytes + kSaltBytes));
}

bool CUserAccounts::CheckPassword(const QString& key, const QString& typed)
{
    const QString stored = Read(key);
    if (!PasswordMatches(stored, typed)) return false;
    // The typed password is at hand only now, so an entry without the hash mark is replaced here;
    // a failed write does not undo the match.
    if (!IsHashed(stored)) SetPassword(key, typed);
    return true;
}

bool CUserAccounts::SetPassword(const QString& key, const QString& password)
{
    return Write(key, HashPassword(password));
}

QString CUserAccounts::FactoryAccountsFile()
{
    const QString name = QStringLiteral("FactoryAccounts.ini");
    // The path from programFile is preferred; the executable's directory is the fallback.
    for (const QString& path : {programFile(name), QCoreApplication::applicationDirPath() + QLatin1Char('/') + name})
        if (QFileInfo(path).isFile()) return path;   // a pipe there would hang the read
    return QString();
}

CUserAccounts::FactoryAccounts CUserAccounts::Factory()
{
    const QString file = FactoryAccountsFile();
    // The empty names make FactoryReset refuse before it writes anything.
    if (file.isEmpty()) return {};
    QSettings defaults(file, QSettings::IniFormat);
    defaults.beginGroup(kSection);
    return {defaults.value(QStringLiteral("User1")).toString(), defaults.value(QStringLiteral("Password1")).toString(),
            defaults.value(QStringLiteral("User2")).toString(), defaults.value(QStringLiteral("Password2")).toString()};
}

bool CUserAccounts::FactoryReset()
{
    const FactoryAccounts f = Factory();
    if (f.user1.isEmpty() || f.user2.isEmpty()) return false;
    bool ok = Write(kName1, EncodeName(f.user1));
    // The call stands left of && so that each entry is tried even after a failed one; the unlock
    // entry is not touched.
    ok = SetPassword(kPassword1, f.password1) && ok;
    ok = Write(kName2, EncodeName(f.user2)) && ok;
    ok = SetPassword(kPassword2, f.password2) && ok;
    return ok;
}
