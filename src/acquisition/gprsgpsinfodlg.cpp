/*
 * Keeps the two coordinates as floats and converts them to and from edit text by control id, while
 * DoModal hands the object to the installed runner.
 */
#include "acquisition/gprsgpsinfodlg.h"

#include "platform/cnum.h"
#include "platform/prompt.h"

namespace {

// The class library's text of a float.
QString floatText(float v) { return cnum::qformat("%.6g", double(v)); }

} // namespace

void CDlgGpsInfo::SetRunner(Runner r) { ModalRunner<CDlgGpsInfo>::Set(std::move(r)); }

// Null for an id that is not one of the two edits, which makes SetText ignore it.
float* CDlgGpsInfo::Member(int id)
{
    switch (id) {
    case IDC_LONGITUDE: return &m_fLongitude;
    case IDC_LATITUDE: return &m_fLatitude;
    default: return nullptr;
    }
}

QString CDlgGpsInfo::Text(int id) const
{
    switch (id) {
    case IDC_LONGITUDE: return floatText(m_fLongitude);
    case IDC_LATITUDE: return floatText(m_fLatitude);
    default: return QString();
    }
}

void CDlgGpsInfo::SetText(int id, const QString& text)
{
    if (float* member = Member(id)) *member = float(cnum::atof(text));
}

int CDlgGpsInfo::DoModal() { return ModalRunner<CDlgGpsInfo>::Run(*this); }
