/*
 * Closes both ways to a real-time priority on Linux, the CAP_SYS_NICE capability and the
 * RLIMIT_RTPRIO limit.
 */
#include "real_time_rights.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool DropCapability(int capability) {
    if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // Version 3 of the interface spreads the capabilities over two 32-bit words: CAP_SYS_NICE,
    // number 23, is bit 23 of word 0.
    const unsigned bit = 1U << (capability % 32);
    auto& word = data[capability / 32];
    word.effective &= ~bit;
    word.permitted &= ~bit;
    word.inheritable &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

bool GiveUpRealTimeRights() {
    const rlimit none{0, 0};
    const bool limited = setrlimit(RLIMIT_RTPRIO, &none) == 0;
    // The drop stands first in the condition, so it is tried even when setting the limit failed.
    return DropCapability(CAP_SYS_NICE) && limited;
}
