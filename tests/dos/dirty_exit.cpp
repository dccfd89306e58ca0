// DIRTY.EXE: ends the way a careless child may, with everything it can spoil spoiled: the
// top halves of ESP, EBP, EBX, ESI and EDI, the segment registers FS, GS and ES, and the
// direction flag set. The program that ran it must go on as if nothing had happened.
int main() {
  asm volatile(
      "movw $0x5A5A, %%ax\n\t"
      "movw %%ax, %%fs\n\t"
      "movw %%ax, %%gs\n\t"
      "movw %%ax, %%es\n\t"
      "orl $0xA5A50000, %%ebx\n\t"
      "orl $0xA5A50000, %%esi\n\t"
      "orl $0xA5A50000, %%edi\n\t"
      "orl $0xA5A50000, %%ebp\n\t"
      "orl $0xA5A50000, %%esp\n\t"  // real-mode pushes use SP alone, so int still works
      "std\n\t"
      "movw $0x4C00, %%ax\n\t"
      "int $0x21"
      :
      :
      : "ax", "memory");
  return 0;
}
