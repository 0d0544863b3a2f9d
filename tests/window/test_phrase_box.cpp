#include "app/main_window.h"
#include "app/phrase_box.h"
#include "platform/clock.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"

#include "tests/support/test_files.h"
#include "tests/support/user_dirs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QtTest>

// The form's drop-downs build their list and completer late; they must look
// and behave as a plain editable QComboBox does, in every visual style.
class TestPhraseBox : public QObject
{
    Q_OBJECT
    test_env::ScopedUserDirs user_dirs_;
private slots:
    void initTestCase();
    void looks_and_completes_like_an_editable_combo_box_data();
    void looks_and_completes_like_an_editable_combo_box();
};

void TestPhraseBox::initTestCase()
{
    init_resources();
    QApplication::setCursorFlashTime(0); // a steady text cursor: the pictures compare
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    dialogs::set_scripted(true);
    clock_source::set_fixed(QDateTime(QDate(2026, 7, 13), QTime(9, 5, 0)));
}

void TestPhraseBox::looks_and_completes_like_an_editable_combo_box_data()
{
    QTest::addColumn<QString>("style");
    for (const char *style : {"1", "2", "3", "4"})
        QTest::newRow(style) << QString::fromLatin1(style);
}

namespace {

QImage picture(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool same_picture(QWidget *phrase, QWidget *plain, const QString &what)
{
    const QImage a = picture(phrase);
    const QImage b = picture(plain);
    if (a == b)
        return true;
    a.save(QStringLiteral("/tmp/phrase-box-%1.png").arg(what));
    b.save(QStringLiteral("/tmp/plain-box-%1.png").arg(what));
    return false;
}

} // namespace

void TestPhraseBox::looks_and_completes_like_an_editable_combo_box()
{
    QFETCH(QString, style);
    test_support::ScopedProgramDir home;
    QVERIFY(test_support::write_set_ini(home.path(),
                                        QStringLiteral("[pop]\ntanchu=0\n[fengge]\nfengge=") + style
                                            + QStringLiteral("\n[wenti5]\nwenti1=问：你的姓名？\n"
                                                             "wenti2=问：你的工作单位？\n")));
    MainWindow w;
    auto *phrase = w.findChild<PhraseBox *>(QStringLiteral("slot5QuestionBox"));
    QVERIFY(phrase);
    QVERIFY(phrase->isEditable());
    // A plain one made the way the form design makes an editable box, at the
    // same time, over the same place of the form.
    QComboBox plain(phrase->parentWidget());
    plain.addItem(QString());
    plain.setGeometry(phrase->geometry());
    plain.setEditable(true);
    plain.setMaxVisibleItems(phrase->maxVisibleItems());
    plain.setInsertPolicy(phrase->insertPolicy());

    w.run_startup_sequence();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    plain.clear();
    for (int i = 0; i < phrase->count(); ++i)
        plain.addItem(phrase->itemText(i));
    plain.setCurrentIndex(-1);
    plain.setEditText(phrase->currentText());
    QApplication::processEvents();
    QVERIFY(same_picture(phrase, &plain, QStringLiteral("closed-") + style));

    // The opened list: same size, rows, font and painting of its items.
    phrase->setCurrentIndex(1);
    plain.setCurrentIndex(1);
    phrase->showPopup();
    QVERIFY(QTest::qWaitForWindowExposed(phrase->view()->window()));
    plain.showPopup();
    QVERIFY(QTest::qWaitForWindowExposed(plain.view()->window()));
    QCOMPARE(phrase->view()->window()->size(), plain.view()->window()->size());
    QCOMPARE(phrase->view()->itemDelegate()->metaObject()->className(),
             plain.view()->itemDelegate()->metaObject()->className());
    QCOMPARE(phrase->view()->font(), plain.view()->font());
    for (int row = 0; row < phrase->count(); ++row)
        QCOMPARE(phrase->view()->visualRect(phrase->model()->index(row, 0)),
                 plain.view()->visualRect(plain.model()->index(row, 0)));
    // The marked row is the accent colour itself; a plain box built its list
    // before the look was set and marks it one shade off, so the lists are
    // not compared as pictures.
    phrase->hidePopup();
    plain.hidePopup();

    // Typing the start of an entry completes it in place, case aside.
    for (QComboBox *box : {static_cast<QComboBox *>(phrase), &plain}) {
        box->setEditText(QString());
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        for (const QChar c : QStringLiteral("问：你的工"))
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(box->currentText(), QStringLiteral("问：你的工作单位？"));
        QCOMPARE(box->lineEdit()->selectedText(), QStringLiteral("作单位？"));
        QVERIFY(box->completer());
        QCOMPARE(box->completer()->caseSensitivity(), Qt::CaseInsensitive);
        QCOMPARE(box->completer()->completionMode(), QCompleter::InlineCompletion);
    }
}

QTEST_MAIN(TestPhraseBox)
#include "test_phrase_box.moc"
