#include <cstdio>

int main() {
    std::puts("vellora");
    return 0;
}
