/* Link map of a small-model real-mode DOS program, written straight to an MZ executable.
 *
 *   file offset  what                       at run time
 *   0x0000       MZ header, 32 bytes         (not loaded)
 *   0x0020       .text (code, rodata)        CS = load segment, code from CS:0; first the
 *                                            seal checker and its record (.text.seal), which
 *                                            the entry calls before it uses anything else
 *   0x0020+T     .data (image padded to 16)  DS = ES = SS = load segment + T/16 - 1
 *   -            .bss, then the stack        not in the file; the header's extra paragraphs
 *
 * The data segment is addressed from offset 0x10: offsets 0-0xF overlap the last paragraph of
 * the code, a zero guard that no code occupies, so a null pointer never names a variable and
 * a write through one is found at exit (program.cpp). rodata sits
 * in the data segment (C++ reads it through DS). There are no relocations: the header's segment
 * values are relative to the load segment and DOS adds it. Minimum and maximum extra paragraphs
 * are equal, so DOS gives the program only what it needs and memory stays free for children.
 */
OUTPUT_FORMAT("elf32-i386")
ENTRY(_start)

/* The stack: 16 KB unless the link says --defsym=__stack_request=BYTES. */
__stack_size = DEFINED(__stack_request) ? __stack_request : 0x4000;

SECTIONS
{
  /* Code: its own segment, VMA = offset from CS. The header goes in front of it in the file. */
  .mzheader 0 : AT(0) {
    SHORT(0x5A4D)                                   /* "MZ" */
    SHORT(__file_size % 512)                        /* bytes in the last page, 0 = full */
    SHORT((__file_size + 511) / 512)                /* pages of 512 bytes, the last partly */
    SHORT(0)                                        /* relocation entries */
    SHORT(2)                                        /* header paragraphs */
    SHORT(__extra_paragraphs)                       /* minimum extra paragraphs */
    SHORT(__extra_paragraphs)                       /* maximum extra paragraphs */
    SHORT(__data_segment)                           /* SS, relative to the load segment */
    SHORT(__stack_top)                              /* SP */
    SHORT(0)                                        /* checksum, unused */
    SHORT(_start)                                   /* IP */
    SHORT(0)                                        /* CS, relative */
    SHORT(0x1C)                                     /* relocation table offset */
    SHORT(0)                                        /* overlay number */
    LONG(0)                                         /* pad to 32 bytes */
  }

  .text 0 : AT(0x20) {
    KEEP(*(.text.seal))
    KEEP(*(.text.start))
    *(.text .text.*)
    . = ALIGN(16);
    LONG(0) LONG(0) LONG(0) LONG(0)                 /* the null guard, DS:0 to DS:0xF */
  }
  __code_size = SIZEOF(.text);

  /* Data: VMA = offset from DS; the segment starts one paragraph before the data's image. */
  __data_segment = __code_size / 16 - 1;
  .data 0x10 : AT(0x20 + __code_size) {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(16);
  }
  __file_size = 0x20 + __code_size + SIZEOF(.data);

  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }

  .stack (NOLOAD) : {
    __stack_bottom = .;
    . += __stack_size;
    __stack_top = .;
  }
  /* Paragraphs from the load segment to the end of the stack: what the program keeps. */
  __image_paragraphs = __data_segment + (__stack_top + 15) / 16;
  __extra_paragraphs = (__stack_top - (0x10 + SIZEOF(.data)) + 15) / 16;

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) *(.gnu*) *(.fini_array*) }
}

ASSERT(__code_size <= 0x10000, "code does not fit its 64 KB segment")
ASSERT(__stack_top <= 0xFFF0, "data, bss and stack do not fit their 64 KB segment")
ASSERT(__code_size >= 0x10, "code must fill at least one paragraph")
ASSERT(!DEFINED(__seal_record) || __seal_record + 0x20 + 32 <= 4096,
       "the seal record must lie in the seal checker's first 4 KB read of the file")
