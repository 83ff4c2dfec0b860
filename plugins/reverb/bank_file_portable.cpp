// The stand-in for builds that have no module file of their own: the core is linked into
// test, fuzzer and benchmark executables, and a bank beside those must not change them.
// Tests feed banks through ReverbEffect::loadBank instead.
#include "bank_file.h"

bool readBankBesideModule(std::vector<uint8_t>& bytes) {
    bytes.clear();
    return false;
}
