// SPDX-License-Identifier: GPL-3.0-or-later
// Two threads write one counter without any synchronisation, on purpose, so
// that the ThreadSanitizer build can show it still reports what it must with
// the suppressions every test uses.
#include <thread>

namespace {

void WriteWithoutLock(int* counter) {
    for (int i = 0; i < 1000; ++i) {
        *counter = *counter + 1;
    }
}

}  // namespace

int main() {
    int counter = 0;
    std::thread other(WriteWithoutLock, &counter);
    WriteWithoutLock(&counter);
    other.join();
    return counter > 0 ? 0 : 1;
}
