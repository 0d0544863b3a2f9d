// WAV layout, the WAV reader of the player, and the atomic save.
#include "tests/audio/audio_test_support.h"
#include "tests/support/test_files.h"

#include "capture/audio/recording.h"
#include "capture/audio/wav_file.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace capture;

class TestWavFile : public QObject
{
    Q_OBJECT

private slots:
    // The header for 16000 data bytes in the default WavFormat must be exactly 44 bytes. It is
    // compared against a chunk-by-chunk byte listing.
    void header_is_the_fixed_44_byte_layout()
    {
        const QByteArray h = wav_header(WavFormat{}, 16000);
        QCOMPARE(h.size(), 44);
        const QByteArray expected = QByteArray::fromHex("52494646"
                                                        "a43e0000"
                                                        "57415645666d7420"
                                                        "10000000"
                                                        "0100"
                                                        "0100"
                                                        "401f0000"
                                                        "803e0000"
                                                        "0200"
                                                        "1000"
                                                        "64617461"
                                                        "803e0000");
        // Comparing hex strings makes a failure print readable bytes instead of raw binary.
        QCOMPARE(h.toHex(), expected.toHex());
    }

    void empty_recording_gives_a_44_byte_file()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.wav"));
        QVERIFY(write_wav(path, WavFormat{}, Recording{}).ok());
        const QByteArray bytes = test_files::read(path);
        QCOMPARE(bytes.size(), 44);
        // The RIFF size at offset 4 is the file size minus its first 8 bytes: 44 − 8 = 36. The
        // data size at offset 40 is 0.
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 36u);
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 40), 0u);
    }

    void pieces_are_written_in_capture_order_as_whole_frames()
    {
        Recording recording;
        QByteArray expected;
        // Pieces of odd sizes across the chunk border; a trailing odd byte is
        // not a whole frame.
        for (int i = 0; i < 40; ++i) {
            // Each 4097-byte piece is expected to add only its first 4096 bytes. Forty pieces give
            // 163840 bytes, which is 81920 two-byte frames for frame_count.
            QByteArray piece(4097, char('a' + i % 26));
            recording.append(piece.constData(), piece.size());
            expected += piece.left(4096);
        }
        QCOMPARE(recording.frame_count(), expected.size() / 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.wav"));
        QVERIFY(write_wav(path, WavFormat{}, recording).ok());
        const QByteArray bytes = test_files::read(path);
        // The header must declare exactly the written data length, not the number of bytes
        // appended.
        QCOMPARE(bytes.mid(0, 44), wav_header(WavFormat{}, quint32(expected.size())));
        QVERIFY(bytes.mid(44) == expected);
    }

    void saving_replaces_an_existing_file()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.wav"));
        // The old 100000-byte file is far longer than the new one. A result of 48 bytes (44 header
        // + 4 data) shows it was replaced, not overwritten from the front.
        QVERIFY(test_files::write(path, QByteArray(100000, 'x')));
        Recording recording;
        recording.append("\x01\x02\x03\x04", 4);
        QVERIFY(write_wav(path, WavFormat{}, recording).ok());
        QCOMPARE(test_files::read(path).size(), 48);
    }

    // A link at the chosen name (to a file outside) or a 0444 file there is
    // refused; neither file changes.
    void saving_over_a_link_or_a_read_only_file_is_refused_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("link to a file elsewhere") << true;
        QTest::newRow("0444 file") << false;
    }
    void saving_over_a_link_or_a_read_only_file_is_refused()
    {
        QFETCH(bool, link);
        QTemporaryDir dir, elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("keep.wav"));
        const QString path = dir.filePath(QStringLiteral("r.wav"));
        // In the link case the "keep" content sits outside and path is a symlink to it. Otherwise
        // path itself holds "keep" and is then made read-only for everyone.
        QVERIFY(test_files::write(link ? outside : path, "keep"));
        if (link)
            QVERIFY(QFile::link(outside, path));
        else
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        Recording recording;
        recording.append("\x01\x02", 2);
        const Status r = write_wav(path, WavFormat{}, recording);
        QVERIFY(!r);
        // Each setup must fail with its own ErrorKind: OutOfPlace for the link and ReadOnly for
        // the 0444 file.
        QVERIFY(r.failed_with(link ? ErrorKind::OutOfPlace : ErrorKind::ReadOnly));
        QCOMPARE(test_files::read(link ? outside : path), QByteArray("keep"));
        // The link must still be a link, and the plain file must not have been swapped for one.
        QCOMPARE(QFileInfo(path).isSymLink(), link);
    }

    void saving_where_no_file_can_be_made_fails_and_writes_nothing()
    {
        QTemporaryDir dir;
        // A path under a plain file: no folder there, even for root.
        const QString not_a_folder = dir.filePath(QStringLiteral("file"));
        QVERIFY(test_files::write(not_a_folder, "keep"));
        // The path goes through a regular file, so no file can be created there. An empty
        // Recording is enough because the failure must come before any data matters.
        const Status r = write_wav(not_a_folder + QStringLiteral("/x.wav"), WavFormat{}, Recording{});
        QVERIFY(!r);
        QVERIFY(!r.reason().isEmpty());
        QCOMPARE(test_files::read(not_a_folder), QByteArray("keep"));
        // A single entry in the folder means nothing besides the blocking file was left behind,
        // including any half-written save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
    }

    void reader_cases_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("frames");
        const QByteArray fmt = QByteArray::fromHex("666d7420"
                                                   "10000000"
                                                   "0100"
                                                   "0100"
                                                   "401f0000"
                                                   "803e0000"
                                                   "0200"
                                                   "1000");
        // The data chunk declares 6 bytes and carries 6 bytes, so every valid row expects 3
        // two-byte frames.
        const QByteArray data = QByteArray("data") + QByteArray::fromHex("06000000") + QByteArray(6, '\x10');
        // The RIFF size field counts the "WAVE" tag plus the body, hence body.size() + 4.
        auto riff = [](const QByteArray &body) {
            QByteArray size(4, 0);
            qToLittleEndian<quint32>(quint32(body.size() + 4), size.data());
            return QByteArray("RIFF") + size + "WAVE" + body;
        };
        // The LIST chunk has an odd size of 3, so one pad byte follows before the next chunk, as
        // RIFF requires. The reader must skip that byte to find fmt.
        const QByteArray list = QByteArray("LIST") + QByteArray::fromHex("03000000") + "abc" + '\0';
        QTest::newRow("fmt then data") << riff(fmt + data) << true << 3;
        QTest::newRow("data then fmt") << riff(data + fmt) << true << 3;
        QTest::newRow("odd chunk with pad byte before") << riff(list + fmt + data) << true << 3;
        // The 20 zero bytes keep these files longer than 36 bytes, so they are rejected for the
        // missing chunk and not for their length.
        QTest::newRow("no data chunk") << riff(fmt + QByteArray(20, 0)) << false << 0;
        QTest::newRow("no fmt chunk") << riff(data + QByteArray(20, 0)) << false << 0;
        // Only the leading tag is replaced, so the rest of the file stays a well-formed RIFF body.
        QTest::newRow("not RIFF") << QByteArray("RIFX") + riff(fmt + data).mid(4) << false << 0;
        QTest::newRow("shorter than 36 bytes") << riff(fmt).left(30) << false << 0;
        QTest::newRow("mp3 bytes") << QByteArray("ID3\x03\x00", 5) + QByteArray(200, '\x55') << false << 0;
    }

    void reader_cases()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, valid);
        QFETCH(int, frames);
        const std::optional<WavData> wav = parse_wav(file);
        QCOMPARE(wav.has_value(), valid);
        if (valid) {
            QCOMPARE(wav->format, WavFormat{});
            // frames holds raw bytes, and each frame of the default format is 2 bytes.
            QCOMPARE(wav->frames.size() / 2, frames);
        }
    }
};

QTEST_GUILESS_MAIN(TestWavFile)
#include "test_wav_file.moc"
