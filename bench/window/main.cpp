#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstring>

int main(int argc, char* argv[])
{
    // The yardstick for start-up (StartBench.cpp): a plain Qt Widgets window with one line edit.
    if (argc == 2 && std::strcmp(argv[1], "--minimal-window") == 0) {
        QApplication app(argc, argv);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLineEdit(&window));
        window.show();
        return app.exec();
    }
    // Runs without a display unless told otherwise (the responsiveness benchmark wants Xvfb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
