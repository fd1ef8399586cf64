// The Halden analyzer application.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halden"));

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Halden"));
    frame.resize(1024, 768);
    frame.show();

    return QApplication::exec();
}
