/*
 * Sets FC_LANG to zh-cn when it is unset or empty.
 */
#include "app/fontlanguage.h"

#include <QByteArray>
#include <QtGlobal>

void preferSimplifiedChineseGlyphs()
{
    if (qEnvironmentVariableIsEmpty("FC_LANG")) qputenv("FC_LANG", QByteArrayLiteral("zh-cn"));
}
