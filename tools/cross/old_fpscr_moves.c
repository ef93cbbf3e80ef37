/* Loaded into the game under qemu-ppc (LD_PRELOAD) by scripts/cross.sh.
 *
 * The C library's sin, cos and the like save the floating-point status with
 * mffscrni and mffsce, forms of mffs that newer processors added. Every
 * older one executes them as a plain mffs, and the library counts on that;
 * qemu's 32-bit models refuse them as illegal instructions. This executes
 * them as those processors do: the status register copied into the target
 * register, nothing else changed. Any other illegal instruction stays fatal.
 */
#define _GNU_SOURCE
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/ucontext.h>

static void as_old_processors_do(int number, siginfo_t* info, void* context) {
    (void)info;
    mcontext_t* m = ((ucontext_t*)context)->uc_mcontext.uc_regs;
    const uint32_t* at = (const uint32_t*)m->gregs[32]; /* the next instruction's address */
    const uint32_t op = *at;
    /* Primary opcode 63, extended opcode 583: the mffs family. */
    if ((op & 0xfc0007fe) == 0xfc00048e) {
        memcpy(&m->fpregs.fpregs[(op >> 21) & 31], &m->fpregs.fpscr, sizeof(double));
        m->gregs[32] += 4;
        return;
    }
    signal(number, SIG_DFL); /* returns to the instruction, which now ends the program */
}

__attribute__((constructor)) static void take_illegal_instructions(void) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = as_old_processors_do;
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGILL, &action, 0);
}
