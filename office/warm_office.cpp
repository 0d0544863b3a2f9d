#include "office/warm_office.h"

#include "office/office_log.h"
#include "office/soffice.h"
#include "platform/event_wait.h"
#include "platform/file_lock.h"
#include "platform/line_process.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace office {

namespace {

std::atomic<WarmOffice *> current_office{nullptr};
thread_local WarmOffice *thread_office = nullptr;

QString file_url(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// The folder LibreOfficeKit loads LibreOffice from: that of soffice.bin
// beside the soffice found (through the /usr/bin link), when it holds the
// office library.
Result<QString> program_dir_of(const QString &soffice)
{
    if (soffice.isEmpty())
        return Failure(QStringLiteral("LibreOffice (soffice) not found"), ErrorKind::Missing);
    const QDir dir = QFileInfo(QFileInfo(soffice).canonicalFilePath()).absoluteDir();
    if (!dir.exists(QStringLiteral("libmergedlo.so")) && !dir.exists(QStringLiteral("libsofficeapp.so")))
        return Failure(QStringLiteral("%1 is not a LibreOffice install LibreOfficeKit can load").arg(soffice));
    return dir.absolutePath();
}

// Runs jobs on one thread that lives as long as the warm office: the helper
// is started from here, because the kernel ends it (PR_SET_PDEATHSIG) when
// the thread that started it ends, and a conversion may come from a
// short-lived worker thread.
class Keeper
{
public:
    Keeper() : thread_([this] { loop(); }) {}
    ~Keeper()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    template <typename F>
    auto run(F job) -> decltype(job())
    {
        std::packaged_task<decltype(job())()> task(std::move(job));
        auto result = task.get_future();
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back([&task] { task(); });
        }
        wake_.notify_one();
        return result.get();
    }

private:
    void loop()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            const std::function<void()> job = std::move(jobs_.front());
            jobs_.erase(jobs_.begin());
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::function<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace

struct WarmOffice::Impl
{
    QString helper;
    Keeper keeper;

    mutable std::mutex mutex; // everything below
    LineProcess process;
    std::unique_ptr<QTemporaryDir> profile;
    // Held while the profile is in use: a stale-profile sweep of another
    // start of the program leaves it alone.
    std::unique_ptr<FileLock> profile_lock;
    bool ready = false;
    int failed_loads = 0; // helpers in a row that ended before LibreOffice was loaded
    std::atomic<bool> converting{false};
    std::atomic<pid_t> pid{0}; // readable while a conversion holds the mutex
    int conversions = 0;

    // The helper goes, its profile with it.
    void end_helper(int grace_ms = 0)
    {
        process.end(grace_ms);
        pid = 0;
        ready = false;
        profile_lock.reset();
        profile.reset();
    }

    Status start_helper(const QString &program_dir)
    {
        QDir().mkpath(paths::cache_dir());
        auto dir = std::make_unique<QTemporaryDir>(paths::cache_dir() + QStringLiteral("/lo-warm-XXXXXX"));
        if (!dir->isValid())
            return Failure(QStringLiteral("no LibreOffice profile folder: ") + dir->errorString());
        auto lock = std::make_unique<FileLock>(dir->path(), 0);
        launcher::Command command(
            helper, {program_dir, file_url(dir->path()), QString::number(QCoreApplication::applicationPid())});
        command.extra_environment = soffice_environment();
        const bool quiet = !qEnvironmentVariableIsSet("SCRIVEL_OFFICE_TRACE");
        const Status started = process.start(command, quiet);
        if (!started)
            return started;
        profile = std::move(dir);
        profile_lock = std::move(lock);
        ready = false;
        pid = process.pid();
        qCInfo(lcOffice) << "warm office started, process" << process.pid();
        return Status::success();
    }

    Status convert_here(const QString &input, const QString &output, const QString &format, int timeout_ms);

    // Reads the "ready" line unless it came already. Caller holds mutex.
    Status await_ready(QDeadlineTimer deadline)
    {
        if (ready)
            return Status::success();
        const Result<QByteArray> line = process.read_line(deadline);
        if (line && *line == "ready") {
            ready = true;
            failed_loads = 0;
            return Status::success();
        }
        if (line.failed_with(ErrorKind::TimedOut))
            return line.failure();
        // Ended or refused before LibreOffice was loaded: an install it
        // cannot load is not tried again and again.
        ++failed_loads;
        return line ? Failure(QStringLiteral("LibreOffice did not load: ") + QString::fromUtf8(*line)) : line.failure();
    }
};

WarmOffice::WarmOffice(QString helper) : d(std::make_unique<Impl>())
{
    d->helper = std::move(helper);
    current_office = this;
}

WarmOffice::~WarmOffice()
{
    WarmOffice *self = this;
    current_office.compare_exchange_strong(self, nullptr);
    const std::lock_guard lock(d->mutex);
    // It ends by itself once its input ends; a busy one is killed.
    d->end_helper(300);
}

QString WarmOffice::helper_program()
{
    const auto usable = [](const QString &path) { return is_executable_file(path) ? path : QString(); };
    if (qEnvironmentVariableIsSet("SCRIVEL_OFFICE_HELPER"))
        return usable(qEnvironmentVariable("SCRIVEL_OFFICE_HELPER"));
    if (!QCoreApplication::instance())
        return {};
    // Beside the program in its build or copied folder; an installed program
    // keeps it out of PATH, in <prefix>/libexec/scrivel.
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = usable(dir + QStringLiteral("/scrivel-office"));
    return !beside.isEmpty() ? beside : usable(dir + QStringLiteral("/../libexec/scrivel/scrivel-office"));
}

WarmOffice *WarmOffice::current()
{
    return thread_office ? thread_office : current_office.load();
}

WarmOffice::ThreadScope::ThreadScope(WarmOffice &office) : outer_(thread_office)
{
    thread_office = &office;
}

WarmOffice::ThreadScope::~ThreadScope()
{
    thread_office = outer_;
}

Status WarmOffice::start()
{
    const std::lock_guard lock(d->mutex);
    if (d->process.running())
        return Status::success();
    if (d->helper.isEmpty())
        return Failure(QStringLiteral("the helper scrivel-office is not installed"), ErrorKind::Missing);
    if (d->failed_loads >= 2)
        return Failure(QStringLiteral("LibreOffice did not load in the helper twice in a row: conversions stay cold"));
    const Result<QString> program_dir = program_dir_of(locate_soffice());
    if (!program_dir)
        return program_dir.failure();
    return d->keeper.run([this, dir = *program_dir] { return d->start_helper(dir); });
}

Status WarmOffice::Impl::convert_here(const QString &input, const QString &output, const QString &format,
                                      int timeout_ms)
{
    const std::lock_guard lock(mutex);
    if (!process.running())
        return Failure(QStringLiteral("the warm office is not running"));
    const QDeadlineTimer deadline(timeout_ms);
    converting = true;
    Status result = await_ready(deadline);
    if (result)
        result = process.write_line("convert " + file_url(input).toUtf8() + ' ' + file_url(output).toUtf8() + ' '
                                    + format.toUtf8());
    Result<QByteArray> answer = result ? process.read_line(deadline) : Result<QByteArray>(result.failure());
    converting = false;
    if (!answer) {
        // Crashed, hung or gone: it is no use any more.
        qCInfo(lcOffice).noquote() << "warm office ended:" << answer.reason();
        end_helper();
        return answer.failure();
    }
    if (*answer != "ok") {
        // The helper works; LibreOffice could not do this one.
        return Failure(QString::fromUtf8(*answer));
    }
    if (QFileInfo(output).size() <= 0)
        return Failure(QStringLiteral("the warm office answered ok but wrote no ") + output);
    ++conversions;
    return Status::success();
}

Status WarmOffice::convert(const QString &input, const QString &output, const QString &format, int timeout_ms)
{
    // The answer is waited for on a thread of its own: the window keeps
    // painting meanwhile.
    std::optional<Status> result;
    waits::run_off_ui_thread([&] { result = d->convert_here(input, output, format, timeout_ms); });
    return *result;
}

bool WarmOffice::wait_ready(int timeout_ms)
{
    bool ready = false;
    waits::run_off_ui_thread([&] {
        const std::lock_guard lock(d->mutex);
        if (!d->process.running())
            return;
        const Status loaded = d->await_ready(QDeadlineTimer(timeout_ms));
        if (!loaded && !loaded.failed_with(ErrorKind::TimedOut))
            d->end_helper();
        ready = loaded.ok();
    });
    return ready;
}

pid_t WarmOffice::pid() const
{
    return d->pid;
}

bool WarmOffice::converting() const
{
    return d->converting;
}

QString WarmOffice::profile_dir() const
{
    const std::lock_guard lock(d->mutex);
    return d->profile ? d->profile->path() : QString();
}

int WarmOffice::conversions() const
{
    const std::lock_guard lock(d->mutex);
    return d->conversions;
}

} // namespace office
