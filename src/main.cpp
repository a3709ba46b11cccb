// Process entry: hands the command line to ApplicationMain, which owns start-up.
#include "ApplicationMain.h"

#include "platform/core/Process.h"
#include "platform/io/MainThreadQueue.h"
#include "platform/io/WorkerPool.h"

int main(int argc, char** argv) {
    const int status = ApplicationMain::run(argc, argv);
    // The game has closed itself down (its saves are written as they are made): the static
    // destructors would only hand back memory the kernel takes back anyway, and wait for the idle
    // workers to be scheduled to end. So the process ends here, once what the workers are doing is
    // done and the standard streams are flushed. Sanitizer builds end the usual way, so that their
    // leak and use-after-free checks still see every destructor.
#if !defined(__SANITIZE_ADDRESS__)
    platform::io::WorkerPool::finishRunning();
    platform::core::Process::exitNow(status);
#else
    return status;
#endif
}
