// scrivel-office: a LibreOffice kept running for the program's conversions.
//
//   scrivel-office PROGRAM_DIR PROFILE_URL PARENT_PID
//
// Loads LibreOffice from PROGRAM_DIR (the folder of soffice.bin) in this
// process through LibreOfficeKit, on the private profile PROFILE_URL, and
// answers one request per line on standard input with one line on standard
// output:
//
//   ready                                     once LibreOffice is loaded (and
//                                             has written a Writer document
//                                             as .doc and .pdf once)
//   convert INPUT_URL OUTPUT_URL FORMAT       FORMAT "doc" (Word 97) or "pdf"
//     -> ok | fail REASON
//
// URLs are percent-encoded file URLs (no blanks). It ends when its standard
// input ends or its parent (PARENT_PID) is gone, whatever it is doing: it
// never outlives the program that started it. Nothing but answers goes to
// standard output (LibreOffice's own messages go to standard error).

#include <LibreOfficeKit/LibreOfficeKit.hxx>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

int answers = -1; // standard output as it was given: the answers' channel

void answer(const std::string &line)
{
    std::string out = line;
    for (char &c : out) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    out += '\n';
    const char *p = out.data();
    size_t left = out.size();
    while (left > 0) {
        const ssize_t n = ::write(answers, p, left);
        if (n <= 0)
            ::_exit(1); // the program no longer listens
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// The requests read so far; standard input is read on a thread of its own so
// that its end is noticed also while LibreOffice is busy.
std::mutex mutex;
std::condition_variable arrived;
std::deque<std::string> requests;

void read_requests()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::lock_guard lock(mutex);
        requests.push_back(line);
        arrived.notify_one();
    }
    // The program closed its end or is gone: nothing is left to do, and a
    // conversion under way is of no use to anyone.
    ::_exit(0);
}

std::string next_request()
{
    std::unique_lock lock(mutex);
    arrived.wait(lock, [] { return !requests.empty(); });
    std::string line = std::move(requests.front());
    requests.pop_front();
    return line;
}

std::string error_of(lok::Office &office)
{
    char *error = office.getError();
    std::string text = error ? error : "";
    if (error)
        office.freeError(error);
    return text.empty() ? "no reason given" : text;
}

std::string convert(lok::Office &office, const std::string &input, const std::string &output, const std::string &format)
{
    if (format != "doc" && format != "pdf")
        return "fail unknown format " + format;
    std::unique_ptr<lok::Document> document(office.documentLoad(input.c_str()));
    if (!document)
        return "fail cannot load " + input + ": " + error_of(office);
    // "doc" is LibreOffice's "MS Word 97" filter; "pdf" takes the PDF export
    // of the document's kind (Writer for the transcript).
    if (!document->saveAs(output.c_str(), format.c_str(), nullptr))
        return "fail cannot save " + output + ": " + error_of(office);
    return "ok";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: scrivel-office PROGRAM_DIR PROFILE_URL PARENT_PID\n");
        return 2;
    }
    // Gone with the program, also when it is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(std::atol(argv[3])))
        return 0; // the program ended before this line

    // LibreOffice writes notes to standard output now and then: they go to
    // standard error, the answers keep the channel for themselves.
    answers = ::dup(STDOUT_FILENO);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;

    std::thread(read_requests).detach();

    std::unique_ptr<lok::Office> office(lok::lok_cpp_init(argv[1], argv[2]));
    if (!office) {
        answer(std::string("fail LibreOfficeKit did not start from ") + argv[1]);
        return 3;
    }
    // Writer and both export filters are loaded now, in the background,
    // rather than at the officer's first save.
    const std::string warm_up = std::string(argv[2]) + "/warm-up.";
    for (const char *format : {"doc", "pdf"}) {
        std::unique_ptr<lok::Document> blank(office->documentLoad("private:factory/swriter"));
        if (blank)
            blank->saveAs((warm_up + format).c_str(), format, nullptr);
    }
    answer("ready");

    for (;;) {
        std::istringstream request(next_request());
        std::string verb, input, output, format;
        request >> verb >> input >> output >> format;
        if (verb == "convert" && !format.empty())
            answer(convert(*office, input, output, format));
        else
            answer("fail unknown request " + verb);
    }
}
