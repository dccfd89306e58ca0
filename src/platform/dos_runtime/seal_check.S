// The DOS installer's seal checker: one block at the front of the code (dos.ld places
// .text.seal first), called from the entry before anything else of the image is used,
// since DOS loads an image by its header's page count whatever the file holds. Its code,
// the seal record (platform/common/seal.h) and its texts (platform/common/seal_texts.h)
// are here, in the code segment, and are read through CS; its CRC table, read buffer and message are on the
// stack, which DOS allocates from the header even for a short file. It finds its own file
// (the path behind the environment's double zero, DOS 3 or later), takes its real length
// from a seek to the end (AX=4202h), compares it with the sealed length (the high word must
// be 0; 1 to 127 bytes of Ctrl-Z behind it are padding, as an XMODEM download leaves), reads the file in 4 KB pieces with the record's fields counted as zero and
// compares the CRC-32, four bytes a step through four tables (4 KB on the stack). Returns with every register kept when the installer is unsealed or
// whole; otherwise writes the fault to standard error and exits with 255. 386 code: the
// entry's CPU check runs first.
#include "platform/common/seal_texts.h"

  .code16
  .section .text.seal, "ax", @progbits

// The seal record, the marker then unsealed fields; vynpack writes the fields.
  .globl __seal_record
  .p2align 2
__seal_record:
  .byte 'V', 'Y', 'N', 'S', 'E', 'A', 'L', 0x1A, 0x8E, 0x3F, 0x52, 0xC1, 0x07, 0xD4, 0x69, 0xB0
seal_state:
  .long 0
seal_length_low:
  .long 0
seal_length_high:
  .long 0
seal_crc:
  .long 0

  .set SEAL_WHOLE_FILE, 0x454C4946      // "FILE"
  .set SEAL_FIELDS, 16                  // offset and size of the fields in the record
  .set HEADER_BYTES, 0x20               // the MZ header in front of the code (dos.ld)
  .set PSP_ENVIRONMENT, 0x2C
  .set ENVIRONMENT_BOUND, 0x8000        // DOS keeps an environment within 32 KB
  .set CHUNK, 4096
  .set PADDING_BYTE, 0x1A               // Ctrl-Z, as an XMODEM download pads a file
  .set PADDING_MOST, 127                // behind the sealed length: 1 to 127 are whole

// The frame below BP: the four CRC tables, the read buffer, the message, three locals.
  .set TABLE, -4096
  .set BUFFER, TABLE - CHUNK
  .set TEXT, BUFFER - 160
  .set DONE, TEXT - 4                   // bytes read so far (32-bit)
  .set CRC, DONE - 4                    // the running CRC-32, inverted
  .set HANDLE, CRC - 2
  .set FRAME, -HANDLE

text_cant_open:
  .ascii VYN_TEXT_CANT_OPEN_PACKAGE
text_incomplete:
  .ascii VYN_TEXT_INCOMPLETE
text_incomplete_of:
  .ascii VYN_TEXT_INCOMPLETE_OF
text_incomplete_end:
  .ascii VYN_TEXT_INCOMPLETE_END
text_checksum:
  .ascii VYN_TEXT_CHECKSUM_DIFFERS
text_seal_damaged:
  .ascii VYN_TEXT_SEAL_DAMAGED
text_read_failed:
  .ascii VYN_TEXT_PACKAGE_READ_FAILED
text_end:

  .globl __seal_check
__seal_check:
  pushal
  pushw %ds
  pushw %es
  cld
  movw %sp, %bp
  subw $FRAME, %sp
  movl %cs:seal_state, %eax
  testl %eax, %eax
  jz .Lreturn                           // unsealed: the format's rules, unchecked
  movw $text_seal_damaged, %si
  movw $(text_read_failed - text_seal_damaged), %cx
  cmpl $SEAL_WHOLE_FILE, %eax
  jne fail
  callw open_own_file
  movw %ax, HANDLE(%bp)
  callw file_length
  cmpl $0, %cs:seal_length_high
  jne incomplete
  cmpl %cs:seal_length_low, %eax
  jne .Llength_differs
.Lcheck_crc:
  callw file_crc32
  movw HANDLE(%bp), %bx
  movb $0x3E, %ah                       // close
  int $0x21
  movl DONE(%bp), %eax
  movw $text_read_failed, %si
  movw $(text_end - text_read_failed), %cx
  cmpl %cs:seal_length_low, %eax
  jne fail                              // the length was there: a failed or short read
  movl CRC(%bp), %eax
  notl %eax
  movw $text_checksum, %si
  movw $(text_seal_damaged - text_checksum), %cx
  cmpl %cs:seal_crc, %eax
  jne fail
.Lreturn:
  movw %bp, %sp
  popw %es
  popw %ds
  popal
  retw
.Llength_differs:                       // EAX: the bytes there
  movl %eax, %ecx
  subl %cs:seal_length_low, %ecx
  jbe incomplete                        // fewer bytes than sealed
  cmpl $PADDING_MOST, %ecx
  ja incomplete
  pushl %eax
  pushw %ss
  popw %ds
  pushw %ss
  popw %es
  pushw %cx
  movw HANDLE(%bp), %bx
  movw $0x4200, %ax                     // to the sealed length
  movw %cs:seal_length_low + 2, %cx
  movw %cs:seal_length_low, %dx
  int $0x21
  popw %cx
  leaw BUFFER(%bp), %dx
  movb $0x3F, %ah                       // read the bytes behind it
  int $0x21
  popl %edx                             // the bytes there, for the message
  jc 1f
  cmpw %cx, %ax
  jne 1f
  leaw BUFFER(%bp), %di
  movb $PADDING_BYTE, %al
  repe scasb                            // every one of them Ctrl-Z
  je .Lcheck_crc
1:
  movl %edx, %eax
  jmp incomplete

// AX = a handle on the own file, opened for reading; ends with "Can't open file" when the
// path cannot be found or opened. DS = PSP on entry.
open_own_file:
  movw $text_cant_open, %si
  movw $(text_incomplete - text_cant_open), %cx
  movb $0x30, %ah                       // DOS version: the path is there from 3.0 on
  int $0x21
  cmpb $3, %al
  jb fail
  movw PSP_ENVIRONMENT, %ax
  movw %ax, %es
  movw %ax, %ds
  xorw %di, %di
  movw $ENVIRONMENT_BOUND, %cx
  xorb %al, %al
.Lnext_string:                          // ES:DI at the start of a string
  cmpb %al, %es:(%di)
  je .Lend_of_strings
  repne scasb                           // past the string's zero
  jne .Lno_path
  jcxz .Lno_path
  jmp .Lnext_string
.Lend_of_strings:                       // then a word count (1) and the path
  cmpw $1, %es:1(%di)
  jb .Lno_path
  leaw 3(%di), %dx
  movw $0x3D00, %ax                     // open for reading
  int $0x21
  jc .Lno_path
  retw
.Lno_path:
  movw $text_cant_open, %si
  movw $(text_incomplete - text_cant_open), %cx
  jmp fail

// EAX = the file's length, from a seek to its end (0 when the seek fails). BX = handle.
file_length:
  movw %ax, %bx
  movw $0x4202, %ax
  xorw %cx, %cx
  xorw %dx, %dx
  int $0x21
  jnc 1f
  xorw %ax, %ax
  xorw %dx, %dx
1:
  shll $16, %edx
  movw %ax, %dx
  movl %edx, %eax
  retw

// DONE(%bp) = the bytes read of the sealed length, CRC(%bp) = their CRC-32 (inverted), the
// record's fields counted as zero. DS = ES = SS here.
file_crc32:
  movw %ss, %ax
  movw %ax, %ds
  movw %ax, %es
  movw HANDLE(%bp), %bx
  movw $0x4200, %ax                     // back to the start
  xorw %cx, %cx
  xorw %dx, %dx
  int $0x21
  movl $0, DONE(%bp)
  movl $-1, CRC(%bp)
  jc .Lcrc_done
  movzwl %bp, %ebx
  addl $TABLE, %ebx                     // EBX: the table, for 32-bit indexed addressing
  xorl %eax, %eax
.Ltable_entry:                          // entry n: n shifted right 8 times, with the polynomial
  movl %eax, %edx
  movw $8, %cx
1:
  shrl $1, %edx
  jnc 2f
  xorl $0xEDB88320, %edx
2:
  loop 1b
  movl %edx, (%ebx,%eax,4)
  incw %ax
  cmpw $256, %ax
  jne .Ltable_entry
.Lslice_entry:                          // entry n of table k: entry n of table k - 1 and one byte more
  movl -1024(%ebx,%eax,4), %edx
  movzbl %dl, %edi
  shrl $8, %edx
  xorl (%ebx,%edi,4), %edx
  movl %edx, (%ebx,%eax,4)
  incw %ax
  cmpw $1024, %ax
  jne .Lslice_entry
.Lchunk:
  movl %cs:seal_length_low, %ecx
  subl DONE(%bp), %ecx
  jz .Lcrc_done
  cmpl $CHUNK, %ecx
  jbe 1f
  movl $CHUNK, %ecx
1:
  movw HANDLE(%bp), %bx
  leaw BUFFER(%bp), %dx
  movb $0x3F, %ah                       // read
  int $0x21
  jc .Lcrc_done
  testw %ax, %ax
  jz .Lcrc_done
  cmpl $0, DONE(%bp)
  jne 2f
  leaw (BUFFER + HEADER_BYTES + SEAL_FIELDS + __seal_record)(%bp), %di
  movw $SEAL_FIELDS, %cx
  pushw %ax
  xorb %al, %al
  rep stosb                             // the fields count as zero (the first piece holds them)
  popw %ax
2:
  movw %ax, %cx
  movzwl %ax, %eax
  addl %eax, DONE(%bp)
  leaw BUFFER(%bp), %si
  movzwl %bp, %ebx
  addl $TABLE, %ebx
  movl CRC(%bp), %edx
  pushw %cx
  shrw $2, %cx
  jz .Lcrc_tail
.Lcrc_dword:                            // the CRC of four bytes: one look-up in each table
  lodsl
  xorl %edx, %eax
  movzbl %al, %edi
  movl 3072(%ebx,%edi,4), %edx
  movzbl %ah, %edi
  xorl 2048(%ebx,%edi,4), %edx
  shrl $16, %eax
  movzbl %al, %edi
  xorl 1024(%ebx,%edi,4), %edx
  movzbl %ah, %edi
  xorl (%ebx,%edi,4), %edx
  loop .Lcrc_dword
.Lcrc_tail:
  popw %cx                              // the piece's last one to three bytes, one a step
  andw $3, %cx
  jz .Lcrc_stored
.Lcrc_byte:
  movzbl (%si), %eax
  xorb %dl, %al
  shrl $8, %edx
  xorl (%ebx,%eax,4), %edx
  incw %si
  loop .Lcrc_byte
.Lcrc_stored:
  movl %edx, CRC(%bp)
  jmp .Lchunk
.Lcrc_done:
  retw

// "... N of M bytes are there": N = EAX (the bytes there), M = the sealed length, 64-bit.
incomplete:
  pushl %eax
  movw %ss, %ax
  movw %ax, %ds
  movw %ax, %es
  leaw TEXT(%bp), %di
  movw $text_incomplete, %si
  movw $(text_incomplete_of - text_incomplete), %cx
  rep movsb %cs:(%si), %es:(%di)
  popl %eax
  xorl %edx, %edx
  callw append_number
  movw $text_incomplete_of, %si
  movw $(text_incomplete_end - text_incomplete_of), %cx
  rep movsb %cs:(%si), %es:(%di)
  movl %cs:seal_length_low, %eax
  movl %cs:seal_length_high, %edx
  callw append_number
  movw $text_incomplete_end, %si
  movw $(text_checksum - text_incomplete_end), %cx
  rep movsb %cs:(%si), %es:(%di)
  leaw TEXT(%bp), %dx
  movw %di, %cx
  subw %dx, %cx
  jmp write_and_exit

// Appends the decimal digits of EDX:EAX at ES:DI (DS = ES), pushed lowest first behind a
// sentinel word and popped in order. Keeps SI.
append_number:
  pushw %si
  movl %edx, %esi                       // the high word
  movl %eax, %ebx                       // the low word
  movl $10, %ecx
  pushw $-1
1:
  xorl %edx, %edx
  movl %esi, %eax
  divl %ecx
  movl %eax, %esi
  movl %ebx, %eax
  divl %ecx                             // EDX (below 10) : low word by 10
  movl %eax, %ebx
  addb $'0', %dl
  pushw %dx
  movl %esi, %eax
  orl %ebx, %eax
  jnz 1b
2:
  popw %ax
  cmpw $-1, %ax
  je 3f
  stosb
  jmp 2b
3:
  popw %si
  retw

// The text at CS:SI, CX bytes long, then exit 255.
fail:
  pushw %cs
  popw %ds
  movw %si, %dx
// DS:DX, CX bytes, to standard error; then exit 255.
write_and_exit:
  movw $2, %bx
  movb $0x40, %ah
  int $0x21
  movw $0x4CFF, %ax
  int $0x21
