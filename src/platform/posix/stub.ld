/* Layout of the static Linux stub, so that a cut or damaged file can start and name its
 * fault instead of dying at exec or on its first touch of a page past the file's end:
 *
 *   segment  file          memory        contents
 *   checker  from 0        first page    ELF and program headers, then the seal checker
 *                                        (seal_entry.cpp: entry point, code, record, texts)
 *   bss      none          own pages     the zero-filled data
 *   code     behind it     next pages    the code and read-only data of the rest
 *   data     behind that   next pages    initialised writable data, nothing zero-filled
 *
 * Linux clears the tail of the last file page of a segment that has both file bytes and a
 * zero-filled part, and kills the process at exec when that page lies past the file's
 * end; here no segment has both. Each segment's addresses keep the page offset of its file
 * bytes, so nothing pads the file: the bss takes the offset of the checker's end, and a
 * kernel that maps the file page of a segment without file bytes finds page 0 there.
 * Any other section is an error (--orphan-handling).
 */
ENTRY(vyn_seal_entry)

PAGE = CONSTANT(MAXPAGESIZE);

PHDRS
{
  headers PT_PHDR PHDRS;
  checker PT_LOAD FILEHDR PHDRS FLAGS(5);
  bss PT_LOAD FLAGS(6);
  code PT_LOAD FLAGS(5);
  data PT_LOAD FLAGS(6);
  stack PT_GNU_STACK FLAGS(6);
}

SECTIONS
{
  . = 0x200000 + SIZEOF_HEADERS;
  .seal : {
    KEEP(*seal_entry.cpp.o(.text .text.* .rodata .rodata.* .data .data.*))
    KEEP(*seal_entry.cpp.o(.vyn_seal_whole))  /* the CRC, behind the texts a cut file needs */
  } :checker
  __seal_end = ALIGN(64);  /* the page offset at which the bss and the code start */

  . = ALIGN(PAGE) + (__seal_end & (PAGE - 1));
  .bss (NOLOAD) : { *(.bss .bss.* COMMON) } :bss

  . = ALIGN(PAGE) + (__seal_end & (PAGE - 1));
  .text : { *(.text .text.*) } :code
  .init : { KEEP(*(.init)) } :code
  .fini : { KEEP(*(.fini)) } :code
  .rodata : { *(.rodata .rodata.*) } :code

  . = ALIGN(PAGE) + (. & (PAGE - 1));
  .data.rel.ro : { *(.data.rel.ro .data.rel.ro.*) } :data
  .init_array : {
    PROVIDE_HIDDEN(__init_array_start = .);
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array))
    PROVIDE_HIDDEN(__init_array_end = .);
  } :data
  .fini_array : {
    PROVIDE_HIDDEN(__fini_array_start = .);
    KEEP(*(SORT_BY_INIT_PRIORITY(.fini_array.*) .fini_array))
    PROVIDE_HIDDEN(__fini_array_end = .);
  } :data
  .got : { *(.got) } :data
  .got.plt : { *(.got.plt) } :data
  .data : { *(.data .data.*) } :data

  .symtab 0 : { *(.symtab) }
  .strtab 0 : { *(.strtab) }
  .shstrtab 0 : { *(.shstrtab) }
  /DISCARD/ : { *(.comment) *(.note.GNU-stack) *(.note.gnu.build-id) *(.eh_frame) *(.eh_frame_hdr) }
}
