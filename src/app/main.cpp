// Program entry. The application shell is not built yet: the program starts and exits.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VOK_QKIV"));
    return 0;
}
