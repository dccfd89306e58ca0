// Entry of a small-model DOS program (layout in dos.ld). DOS starts us with CS:IP and SS:SP
// from the MZ header (SS = the data segment, SP = top of the stack) and DS = ES = PSP.
// First, in 8086 code, the processor check: on an 8086/88 (or 186) or a 286 the program says
// that it needs a 386 and exits with code 255 before any 32-bit instruction runs. Then, from
// after_cpu_check, the seal checker (seal_check.S), which returns only for an unsealed or
// whole file, with every register kept. Then: DS = ES = SS, ESP with a zero top half,
// direction flag clear, .bss zeroed, the stack painted with 0xA5 bytes (the high-water mark
// is measured against them), the PSP segment kept in __psp_segment; then the C++ start-up,
// __dos_start, which never returns.
  .code16
  .section .text.start, "ax", @progbits
  .globl _start
_start:
// The processor check: 8086 instructions only (no operand or address size prefix). Bits 12-15
// of FLAGS cannot be cleared on an 8086/88 or 186 and cannot be set on a 286 in real mode; a
// 386 or later lets a program clear them and set some of them. FLAGS is put back as it was.
// A test build (VYN_CPU_CHECK_SETS_NOTHING) sets no bit, so a 386 takes the refusal path.
#ifdef VYN_CPU_CHECK_SETS_NOTHING
#define CPU_CHECK_SET_BITS 0x0000
#else
#define CPU_CHECK_SET_BITS 0xF000
#endif
  pushf
  pushf
  popw %ax
  andw $0x0FFF, %ax
  pushw %ax
  popf
  pushf
  popw %ax
  andw $0xF000, %ax
  cmpw $0xF000, %ax
  je needs_386                    // they stayed set: an 8086, 8088 or 186
  pushf
  popw %ax
  orw $CPU_CHECK_SET_BITS, %ax
  pushw %ax
  popf
  pushf
  popw %ax
  testw $0xF000, %ax
  jz needs_386                    // none could be set: a 286
  popf
  jmp after_cpu_check
needs_386:
  pushw %cs
  popw %ds
  movw $2, %bx                    // standard error
  movw $(needs_386_text_end - needs_386_text), %cx
  movw $needs_386_text, %dx
  movb $0x40, %ah
  int $0x21
  movw $0x4CFF, %ax
  int $0x21
// The program's one text that cannot stand in src/program/messages.h: it is printed before
// anything else of the program may run, from the code segment (DS = CS above).
needs_386_text:
  .ascii "This program needs a 386 or later processor"
needs_386_text_end:

after_cpu_check:
  callw __seal_check
  movw %es, %bx
  movw %ss, %ax
  movw %ax, %ds
  movw %ax, %es
  movzwl %sp, %esp
  cld
  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  shrw $1, %cx
  xorw %ax, %ax
  rep stosw
  movw $__stack_bottom, %di
  movw $__stack_top, %cx
  subw %di, %cx
  shrw $1, %cx
  movw $0xA5A5, %ax
  rep stosw
  movw %bx, __psp_segment
  xorl %ebp, %ebp
  calll __dos_start
  hlt

  .section .bss.__psp_segment, "aw", @nobits
  .globl __psp_segment
  .p2align 1
__psp_segment:
  .zero 2
