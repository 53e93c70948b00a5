#include "acquisition/anythreadprompt.h"

#include "acquisition/testrungate.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

int PromptFromAnyThread(const QString& text, unsigned type, const QString& caption)
{
    const QString title = caption.isEmpty() ? appTitle() : caption;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return prompt().MessageBox(text, title, type);
    // A run thread's prompt gives way to a stop: the window thread may be waiting for the run.
    if (RunGate* gate = RunGate::Current())
        return gate->CallOnWindowThread([text, title, type] { return prompt().MessageBox(text, title, type); },
                                        IDCANCEL);
    int answer = IDCANCEL;
    QMetaObject::invokeMethod(
        app, [&] { answer = prompt().MessageBox(text, title, type); }, Qt::BlockingQueuedConnection);
    return answer;
}
