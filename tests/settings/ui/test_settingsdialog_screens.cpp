// Pictures of the project, self-balanced, gauge, calibration, wizard and unloading dialogs
// for a look by eye (written to the temporary folder); each must render at a usable size.

#include "settings/ui/initsetadddialog.h"
#include "settings/ui/initsetdialog.h"
#include "settings/ui/sensorsetdialog.h"
#include "settings/ui/sensorsetgrid.h"
#include "settings/ui/wizarddialog.h"
#include "settings/ui/xiezaidialog.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Shows the dialog, fits it to its size hint and saves a grab of it as `name`.png in the temporary
// folder, so a later run writes over the earlier picture. The limits are exclusive: a picture
// exactly 200 wide fails. EXPECT is used so that a picture that is too small is still saved for
// looking at.
void shoot(QWidget& w, const char* name)
{
    w.show();
    w.adjustSize();
    const QImage image = w.grab().toImage();
    EXPECT_GT(image.width(), 200) << name;
    EXPECT_GT(image.height(), 100) << name;
    image.save(QDir::temp().filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

} // namespace

TEST(SettingsDialogScreens, EachDialogRenders)
{
    CInitSetDlg project;
    CInitSetDialog initSet(project);
    shoot(initSet, "dlgb_initset");
    CInitSetAddDialog add(project.m_initSetAdd);
    shoot(add, "dlgb_initsetadd");
    CSensorSetDlg gauges;
    for (int i = 0; i < 8; ++i) gauges.m_bEnable[i] = TRUE;
    CSensorSetDialog sensor(gauges);
    shoot(sensor, "dlgb_sensorset");
    // The grid does not go through shoot: it is grabbed at the size it opens with, and only its
    // width is checked.
    CSensorSetGrid grid(gauges.m_SensorSet);
    grid.show();
    const QImage gridImage = grid.grab().toImage();
    EXPECT_GT(gridImage.width(), 200);
    gridImage.save(QDir::temp().filePath(QStringLiteral("dlgb_calibration.png")));
    CWizard wizard;
    CWizardDialog w(wizard);
    shoot(w, "dlgb_wizard1");
    // One window gives all three wizard pictures, so the shots depend on this order of moves.
    w.OnNext();
    shoot(w, "dlgb_wizard2");
    w.OnNext();
    shoot(w, "dlgb_wizard3");
    CXieZai unloading;
    unloading.m_fHalfSettlement = 6.0f;
    CXieZaiDialog x(unloading);
    shoot(x, "dlgb_xiezai");
}
