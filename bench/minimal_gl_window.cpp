// The least a Qt program does to show a GL frame: a QOpenGLWindow that clears, shown at 800x600.
#include <QGuiApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>

class ClearWindow : public QOpenGLWindow {
protected:
    void paintGL() override
    {
        context()->functions()->glClearColor(0, 0, 0, 1);
        context()->functions()->glClear(GL_COLOR_BUFFER_BIT);
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ClearWindow window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}
