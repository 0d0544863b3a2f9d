// What a screen reader hears of the controls that show a value: drop-downs
// say their label and their value, value labels their name and their text,
// updated as the value changes. Read through QAccessible as the
// accessibility bus reads it, on a shown window.
#include "app/main_window.h"
#include "platform/clock.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"

#include "tests/support/test_files.h"
#include "tests/support/user_dirs.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestAccessibleValues : public QObject
{
    Q_OBJECT
    test_env::ScopedUserDirs user_dirs_;
    test_support::ScopedProgramDir home_;
    std::unique_ptr<MainWindow> window_;

    template <typename T>
    T *control(const char *name) const
    {
        T *found = window_->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    static QAccessibleInterface *reader(QWidget *widget)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface)
            qFatal("no accessible interface");
        return iface;
    }

private slots:
    void initTestCase()
    {
        init_resources();
        dialogs::set_scripted(true);
        clock_source::set_fixed(QDateTime(QDate(2026, 7, 13), QTime(9, 5, 4)));
        window_ = std::make_unique<MainWindow>();
        window_->make_later_parts();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanupTestCase() { window_.reset(); }

    void drop_downs_say_label_and_value_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("sex") << QByteArray("sexCombo") << "性别";
        QTest::newRow("post") << QByteArray("postCombo") << "职务";
        QTest::newRow("slot 24 answer") << QByteArray("slot24AnswerBox") << "笔录内容24 答";
    }

    void drop_downs_say_label_and_value()
    {
        QFETCH(QByteArray, box);
        QFETCH(QString, name);
        auto *combo = control<QComboBox>(box.constData());
        if (combo->count() == 0)
            combo->addItems({QStringLiteral("男"), QStringLiteral("女")});
        combo->setCurrentIndex(0); // as the start-up does for the sex box
        QAccessibleInterface *a = reader(combo);
        QCOMPARE(a->role(), QAccessible::ComboBox);
        QCOMPARE(a->text(QAccessible::Name), name);
        QCOMPARE(a->text(QAccessible::Value), combo->itemText(0));

        combo->setCurrentIndex(1);
        QCOMPARE(a->text(QAccessible::Value), combo->itemText(1));
        if (combo->isEditable()) {
            combo->lineEdit()->setText(QStringLiteral("typed 值"));
            QCOMPARE(a->text(QAccessible::Value), QStringLiteral("typed 值"));
        }
        QCOMPARE(a->text(QAccessible::Name), name);

        // The list and the typing field are still there to be read.
        QCOMPARE(a->childCount(), combo->isEditable() ? 2 : 1);
        QCOMPARE(a->child(0)->object(), combo->view());
        QCOMPARE(a->indexOfChild(a->child(0)), 0);
        if (combo->isEditable())
            QCOMPARE(a->child(1)->object(), combo->lineEdit());
        QVERIFY(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    }

    void sex_box_reads_sex_and_male()
    {
        auto *combo = control<QComboBox>("sexCombo");
        combo->setCurrentIndex(0);
        QCOMPARE(reader(combo)->text(QAccessible::Name), QStringLiteral("性别"));
        QCOMPARE(reader(combo)->text(QAccessible::Value), QStringLiteral("男"));
    }

    // The name says what the value is; value and description follow the
    // text as it changes.
    void value_labels_say_what_they_show_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("recording time") << QByteArray("elapsedLabel") << "录音时间"
                                        << "0:0:4";
        QTest::newRow("status line") << QByteArray("statusPane0") << "状态栏"
                                     << "打印成功...";
    }

    void value_labels_say_what_they_show()
    {
        QFETCH(QByteArray, label);
        QFETCH(QString, name);
        QFETCH(QString, value);
        auto *shown = control<QLabel>(label.constData());
        for (QWidget *w = shown; w && w != window_.get(); w = w->parentWidget())
            w->show(); // the recording panel is hidden at start
        QAccessibleInterface *a = reader(shown);
        QCOMPARE(a->text(QAccessible::Name), name);
        QCOMPARE(a->text(QAccessible::Value), shown->text());

        shown->setText(value);
        QCOMPARE(a->text(QAccessible::Name), name);
        QCOMPARE(a->text(QAccessible::Value), value);
        QTRY_COMPARE(a->text(QAccessible::Description), value); // once it is on the screen
        QCOMPARE(shown->accessibleDescription(), value);
    }
};

QTEST_MAIN(TestAccessibleValues)
#include "test_accessible_values.moc"
