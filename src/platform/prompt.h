#pragma once
// Message boxes and file choices that model code asks for. The program installs the Qt
// implementation; tests install a ScriptedPrompt that answers from a script and records
// every text it was shown.

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// Message-box kinds and answers with the Win32 values.
enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40, MB_TYPEMASK = 0xF, MB_ICONMASK = 0xF0,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct FileChoice {
    QString caption;
    QString fileName;      // proposed name (save) or start folder (open, or a save without a name)
    QString filter;        // class-library form: "VOK(*.VOK)|*.VOK||"
    QString defaultExt;
    bool confirmOverwrite = true;  // false where the caller asks itself before replacing a file
};

class IPrompt {
public:
    virtual ~IPrompt() = default;
    virtual int MessageBox(const QString& text, const QString& caption, unsigned type) = 0;
    // An empty result means the user cancelled.
    virtual QString GetOpenFileName(const FileChoice& choice) = 0;
    virtual QString GetSaveFileName(const FileChoice& choice) = 0;
};

// The prompt in use; never null (a windowless one that answers "no" until another is
// installed: the program installs its message boxes at start).
IPrompt& prompt();
// Installs a prompt (not owned); nullptr restores the default one. Returns the previous one.
IPrompt* setPrompt(IPrompt* prompt);

// The application's title, the caption of AfxMessageBox.
QString appTitle();
int AfxMessageBox(const QString& text, unsigned type = MB_OK);

// A failure that repeats (a file written again and again) is told once, and again only
// after a success.
class FailureNotice {
public:
    // Whether the result is a failure to tell now.
    bool ToTell(bool succeeded)
    {
        const bool tell = !succeeded && !m_told;
        m_told = !succeeded;
        return tell;
    }

private:
    bool m_told = false;
};

// Converts "VOK(*.VOK)|*.VOK||" to Qt's "VOK(*.VOK) (*.VOK)" filter list.
QString qtFilterFromMfc(const QString& filter);

// A prompt for tests: answers in order from the queues, records everything it was shown.
class ScriptedPrompt : public IPrompt {
public:
    struct Shown { QString text; QString caption; unsigned type; };

    ScriptedPrompt();
    ~ScriptedPrompt() override;

    std::deque<int> answers;          // message-box answers; when empty: IDOK or IDYES
    std::deque<QString> fileAnswers;  // file names; when empty: "" (cancel)
    std::vector<Shown> shown;
    std::vector<FileChoice> fileChoices;

    int MessageBox(const QString& text, const QString& caption, unsigned type) override;
    QString GetOpenFileName(const FileChoice& choice) override;
    QString GetSaveFileName(const FileChoice& choice) override;

    QStringList texts() const;
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }

private:
    IPrompt* m_previous;
};
