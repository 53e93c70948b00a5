#include "chart/metafile.h"

#include "platform/cnum.h"
#include "platform/prompt.h"

#include <QFile>

CMetaFile::~CMetaFile() { Close(); }

CDC* CMetaFile::Create(const QString& file, int width, int height, int dpi, int)
{
    Close();
    if (QFile::exists(file)) {
        const QString text = QStringLiteral("文件名为%1\n的增强型图元文件已存在！\n是否需要删除重建?").arg(file);
        if (prompt().MessageBox(text, QStringLiteral("提示"), MB_YESNO) != IDYES) return nullptr;
        if (!QFile::remove(file)) return nullptr;
    }
    m_file = file;
    m_size = {width, height};
    m_dc = std::make_unique<CRecordingDC>(dpi > 0 ? dpi : 96);
    return m_dc.get();
}

void CMetaFile::Close()
{
    if (m_dc) m_dc->Flush();
    m_dc.reset();
}
