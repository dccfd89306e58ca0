// Exec (AX=4B00h) that gives the caller back every register and segment it relies on. DOS
// restores only SP and the 16-bit registers it saved itself (DOS 2 not even those); a child
// may leave the top halves of every register, FS, GS and the direction flag as it likes, and
// compiled code addresses the stack through all of ESP. So: the callee-saved registers in
// full, EFLAGS and DS, ES, FS, GS go on the stack, ESP into __exec_stack; after the call DS
// and SS are made again from CS (the data segment's place behind the code, dos.ld), then ESP.
  .code16
  .section .text.__dos_exec, "ax", @progbits
  .globl __dos_exec
// uint32_t __dos_exec(const char* program, const ExecBlock* block): AX of the call in the
// low word, bit 16 set when DOS returned carry (AX is then the error).
__dos_exec:
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  pushfl
  pushw %ds
  pushw %es
  pushw %fs
  pushw %gs
  movl %esp, __exec_stack
  movw 32(%esp), %dx         // program: DS:DX
  movw 36(%esp), %bx         // block: ES:BX (ES = DS)
  movw $0x4B00, %ax
  int $0x21
  sbbl %ecx, %ecx            // the carry, before anything changes the flags
  movw %cs, %dx
  addw $__data_segment, %dx
  movw %dx, %ds
  movw %dx, %ss
  movl __exec_stack, %esp    // straight after SS: no interrupt comes between the two
  popw %gs
  popw %fs
  popw %es
  popw %ds
  popfl                      // the direction flag and IF as the caller had them
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  movzwl %ax, %eax
  andl $0x10000, %ecx
  orl %ecx, %eax
  retl

  .section .bss.__exec_stack, "aw", @nobits
  .p2align 2
__exec_stack:
  .zero 4
