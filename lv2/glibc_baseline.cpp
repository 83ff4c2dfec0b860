// The maths functions glibc gave new symbol versions after 2.17, bound to their first
// version on x86-64 (GLIBC_2.2.5), so that our libraries load on systems as old as glibc
// 2.17 whichever glibc built them. The link sends every call of these functions here
// (-Wl,--wrap=NAME, see CMakeLists.txt): __wrap_NAME calls NAME at its first version.
//
// Versions 2.29 (exp, exp2, log, log2, pow) and 2.35 (hypot) only dropped the old SVID
// error handling: on a newer glibc the first version is a wrapper that checks its
// argument for errno and calls the very implementation the new version is, so the
// results are the same bits (lv2_math_versions_test checks that on the build machine).
// On an older glibc the system's own implementation answers, as with any library.

// Reserved names are the point here: they are the names the linker's --wrap looks for.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {

double oldestExp(double);
double oldestExp2(double);
double oldestLog(double);
double oldestLog2(double);
double oldestPow(double, double);
double oldestHypot(double, double);
float oldestPowf(float, float);

__asm__(".symver oldestExp, exp@GLIBC_2.2.5");
__asm__(".symver oldestExp2, exp2@GLIBC_2.2.5");
__asm__(".symver oldestLog, log@GLIBC_2.2.5");
__asm__(".symver oldestLog2, log2@GLIBC_2.2.5");
__asm__(".symver oldestPow, pow@GLIBC_2.2.5");
__asm__(".symver oldestHypot, hypot@GLIBC_2.2.5");
__asm__(".symver oldestPowf, powf@GLIBC_2.2.5");

double __wrap_exp(double x) { return oldestExp(x); }
double __wrap_exp2(double x) { return oldestExp2(x); }
double __wrap_log(double x) { return oldestLog(x); }
double __wrap_log2(double x) { return oldestLog2(x); }
double __wrap_pow(double x, double y) { return oldestPow(x, y); }
double __wrap_hypot(double x, double y) { return oldestHypot(x, y); }
float __wrap_powf(float x, float y) { return oldestPowf(x, y); }

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier)
