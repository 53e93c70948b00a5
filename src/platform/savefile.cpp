#include "platform/savefile.h"

#include <QSaveFile>

bool commitWhole(QSaveFile& file, const QByteArray& bytes)
{
    // Short writes stay in the file's buffer, and commit() renames the temporary file even when
    // writing them out fails (a full disk): the checked flush shows such a failure first.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
