// Entry of a small-model DOS program (layout in dos.ld). DOS starts us with CS:IP and SS:SP
// from the MZ header (SS = the data segment, SP = top of the stack) and DS = ES = PSP.
// First the seal checker (seal_check.S), which returns only for an unsealed or whole file,
// with every register kept. Then: DS = ES = SS, ESP with a zero top half, direction flag clear, .bss zeroed, the stack
// painted with 0xA5 bytes (the high-water mark is measured against them), the PSP segment kept
// in __psp_segment; then the C++ start-up, __dos_start, which never returns.
  .code16
  .section .text.start, "ax", @progbits
  .globl _start
_start:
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
