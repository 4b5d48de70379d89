#pragma once
// The check of a mount that a test makes itself (tests/support/Dateisysteme.h,
// KleinerDatentraeger.h, a bind mount): a machine that cannot mount it at all (not root,
// no /dev/fuse, no loop devices) skips the test; any other mount that is missing fails
// it, with the reason, for a mount the machine refused is no reason to pass a test over.
// The mount tells `eingehaengt()`, `unmoeglich()` and `grund()`.

#include <gtest/gtest.h>

#define EINHAENGUNG_PRUEFEN(einhaengung)                    \
    do {                                                    \
        const auto& e_ = (einhaengung);                     \
        if (!e_.eingehaengt()) {                            \
            if (e_.unmoeglich())                            \
                GTEST_SKIP() << e_.grund();                 \
            FAIL() << "Nicht eingehängt: " << e_.grund();   \
        }                                                   \
    } while (0)
