#pragma once
// The two user accounts and the unlock password in section "UserInfo" of Config.ini beside
// the program. User names are kept scrambled (CCrypt of the upper-cased name). Passwords are
// kept as a salted PBKDF2 hash of the upper-cased text in the same capital-letter alphabet,
// marked by a leading "JZ" that no scrambled value can have; a password still in the old
// scrambled form is accepted once and then replaced by its hash.

#include "app/profilefile.h"

#include <QString>

class CUserAccounts {
public:
    // Keys of section "UserInfo".
    static const QString kSection;      // "UserInfo"
    static const QString kName1;        // "Name":  user name of level 1
    static const QString kPassword1;    // "Name1": password of level 1
    static const QString kName2;        // "Name2": user name of level 2
    static const QString kPassword2;    // "Name3": password of level 2
    static const QString kUnlock;       // "Name4": the unlock password
    static const QString kMissing;      // what a missing key reads as: "NoNameFound"

    // The accounts file of the program folder, or another.
    CUserAccounts();
    explicit CUserAccounts(const QString& path);

    QString Read(const QString& key) const;
    bool Write(const QString& key, const QString& value);
    // Why the last write of the file failed, in the user's words.
    const QString& WriteFailure() const { return m_file.WriteFailure(); }

    // The stored form of a user name, and whether a typed name matches a stored one.
    static QString EncodeName(const QString& name);
    static bool NameMatches(const QString& stored, const QString& typed);

    // The stored form of a new password (a fresh salt each time).
    static QString HashPassword(const QString& password);
    static bool IsHashed(const QString& stored);
    // Whether typed is the password that stored holds, in either form.
    static bool PasswordMatches(const QString& stored, const QString& typed);
    // Checks typed against the password under key; a match against an old scrambled value
    // rewrites it as a hash.
    bool CheckPassword(const QString& key, const QString& typed);
    bool SetPassword(const QString& key, const QString& password);

    // Rewrites both accounts from the factory settings; false when there are none or the
    // file could not be written.
    bool FactoryReset();
    // The factory accounts: user name and password of level 1 and of level 2, from the
    // settings file "FactoryAccounts.ini" of the program folder or beside the executable
    // (empty when neither exists).
    struct FactoryAccounts { QString user1, password1, user2, password2; };
    static FactoryAccounts Factory();
    static QString FactoryAccountsFile();

    // Rounds of the key derivation for new hashes; stored with each hash.
    static int s_nIterations;
    // The most rounds a stored hash may ask for: a login runs on the window thread, and a
    // file that asks for more is refused rather than hashed for minutes.
    static constexpr int kMaxIterations = 1000000;

private:
    CProfileFile m_file;
};
