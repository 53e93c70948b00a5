#include "acquisition/anythreadprompt.h"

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
    int answer = IDCANCEL;
    QMetaObject::invokeMethod(
        app, [&] { answer = prompt().MessageBox(text, title, type); }, Qt::BlockingQueuedConnection);
    return answer;
}
