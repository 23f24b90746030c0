// The program. Until the application is built in, it starts the runtime with
// no application and says so.
#include <cstdio>

int main(int, char**) {
    std::puts("halvorine: no application is built in yet; nothing to run.");
    return 0;
}
