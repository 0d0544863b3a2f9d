// The floor the start-up of scrivel is measured against: a bare Qt window of
// the same size with a menu bar, a status bar and 30 controls that show
// Chinese text, and nothing else. bench_startup starts it in turn with the
// program; it prints the same first-paint line (app/startup_probe.h).
#include "app/startup_probe.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QMainWindow window;
    window.setFixedSize(1025, 642);
    for (const char *title : {"文件", "编辑", "录音", "视频", "工具", "帮助"})
        window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("新建笔录"));
    window.statusBar()->showMessage(QStringLiteral("询问笔录"));

    auto *form = new QWidget;
    auto *grid = new QGridLayout(form);
    for (int row = 0; row < 10; ++row) {
        grid->addWidget(new QLabel(QStringLiteral("被询问人姓名%1").arg(row + 1)), row, 0);
        grid->addWidget(new QLineEdit(QStringLiteral("张三")), row, 1);
        auto *box = new QComboBox;
        box->addItem(QStringLiteral("问：请你把当时的具体经过详细讲一下"));
        grid->addWidget(box, row, 2);
    }
    window.setCentralWidget(form);

    window.show();
    if (install_startup_probe(&window))
        window.update();
    return app.exec();
}
