#include <cstdio>
int main() { std::puts("plughost"); return 0; }
