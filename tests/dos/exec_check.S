// ExecAndCompare: runs a program through __dos_exec (exec.S) with known values in every
// register the caller may rely on, and gives back a bit for each that came back changed:
// 1 EBX, 2 ESI, 4 EDI, 8 EBP, 10h ESP, 20h DS, 40h ES, 80h FS, 100h GS, 200h the direction
// flag (clear before the call), 400h SS.
  .code16
  .section .text.ExecAndCompare, "ax", @progbits
  .globl ExecAndCompare
// uint32_t ExecAndCompare(const char* program, const ExecBlock* block)
ExecAndCompare:
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  pushw %fs
  pushw %gs
  movl 24(%esp), %eax
  movl 28(%esp), %edx
  movl $0x11223344, %ebx
  movl $0x55667788, %esi
  movl $0x99AABBCC, %edi
  movl $0x0DDEEFF0, %ebp
  movw $0x1234, %cx
  movw %cx, %fs
  movw $0x4321, %cx
  movw %cx, %gs
  cld
  movl %esp, saved_esp
  movw %ds, saved_ds
  pushl %edx
  pushl %eax
  calll __dos_exec
  addl $8, %esp
  xorl %eax, %eax
  cmpl $0x11223344, %ebx
  je 1f
  orw $0x1, %ax
1:cmpl $0x55667788, %esi
  je 1f
  orw $0x2, %ax
1:cmpl $0x99AABBCC, %edi
  je 1f
  orw $0x4, %ax
1:cmpl $0x0DDEEFF0, %ebp
  je 1f
  orw $0x8, %ax
1:cmpl saved_esp, %esp
  je 1f
  orw $0x10, %ax
1:movw %ds, %cx
  cmpw saved_ds, %cx
  je 1f
  orw $0x20, %ax
1:movw %es, %cx
  cmpw saved_ds, %cx
  je 1f
  orw $0x40, %ax
1:movw %fs, %cx
  cmpw $0x1234, %cx
  je 1f
  orw $0x80, %ax
1:movw %gs, %cx
  cmpw $0x4321, %cx
  je 1f
  orw $0x100, %ax
1:pushfl
  popl %ecx
  testw $0x400, %cx
  jz 1f
  orw $0x200, %ax
  cld
1:movw %ss, %cx
  cmpw saved_ds, %cx
  je 1f
  orw $0x400, %ax
1:popw %gs
  popw %fs
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  retl

  .section .bss.exec_check, "aw", @nobits
  .p2align 2
saved_esp:
  .zero 4
saved_ds:
  .zero 2
