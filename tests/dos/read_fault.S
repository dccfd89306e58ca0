// The INT 21h hook of FAILREAD.EXE, resident in its code segment with its state. For
// AH=3Fh it asks the position of the handle (AX=4201h through the old vector); from the
// chosen offset on the read fails (carry, AX=1Eh) or reads nothing (AX=0); everything else
// goes on to the old vector unchanged.
  .code16
  .section .text.read_fault, "ax", @progbits

old_vector:   .word 0, 0
fault_offset: .long 0
fault_empty:  .word 0

// void InstallReadFault(uint32_t offset, uint32_t empty): cdecl, entered by calll.
  .globl InstallReadFault
InstallReadFault:
  movl 4(%esp), %eax
  movl %eax, %cs:fault_offset
  movl 8(%esp), %eax
  movw %ax, %cs:fault_empty
  pushl %ebx
  pushw %es
  movw $0x3521, %ax
  int $0x21
  movw %bx, %cs:old_vector
  movw %es, %cs:old_vector+2
  popw %es
  pushw %ds
  pushw %cs
  popw %ds
  movw $ReadFaultHandler, %dx
  movw $0x2521, %ax
  int $0x21
  popw %ds
  popl %ebx
  retl

ReadFaultHandler:
  cmpb $0x3F, %ah
  je 1f
  ljmp *%cs:old_vector
1:
  pushw %ax
  pushw %cx
  pushw %dx
  movw $0x4201, %ax
  xorw %cx, %cx
  xorw %dx, %dx
  pushfw
  lcall *%cs:old_vector
  jc 3f
  cmpw %cs:fault_offset+2, %dx
  jb 3f
  ja 2f
  cmpw %cs:fault_offset, %ax
  jb 3f
2:
  // The fault: the caller's registers back, then AX and the carry in its flags.
  popw %dx
  popw %cx
  popw %ax
  pushw %bp
  movw %sp, %bp
  cmpw $0, %cs:fault_empty
  jne 4f
  movw $0x1E, %ax
  orw $1, 6(%bp)
  popw %bp
  iretw
4:
  xorw %ax, %ax
  andw $0xFFFE, 6(%bp)
  popw %bp
  iretw
3:
  popw %dx
  popw %cx
  popw %ax
  ljmp *%cs:old_vector
