; CODES: the display controller's own codes, each beside its name. G 800 starts
; it; a key goes on from each page. Seen as the 8275 shows them with the console's
; screen 8275 (or --screen 8275); screen plain shows the bytes as glyphs instead.
;   1. field attribute codes in the transparent mode (the monitor's, 93h): reverse,
;      underline, blink and their mixes, highlight and the general purpose bits
;      (which this machine leaves unwired), the character attribute codes, end of
;      row, end of row with DMA stop, end of screen;
;   2. the same in the non-transparent mode (D3h), ending with end of screen and
;      DMA stop;
;   3. the four cursor formats, one a key.
; Going back to the monitor it sets the monitor's display again.
;
; A transparent code takes no cell, so its row reads one byte more from memory;
; every row with codes therefore ends in F1h (end of row, DMA stop) in the last
; byte of its 78, so that the next row starts where the monitor's buffer has it.

        ORG 0800H

CRTPAR  EQU 0C000H              ; the 8275's parameter and command registers
CRTCMD  EQU 0C001H
DMAADR  EQU 0E004H              ; the 8257's channel 2 address and count, its mode
DMACNT  EQU 0E005H
DMAMODE EQU 0E008H
BUFTEXT EQU 3*SCRROW+8          ; text row 0, column 0 from the buffer's start
LASTCOL EQU 69                  ; the buffer's last byte of a row, from its text column 0
TRANSP  EQU 93H                 ; 4th parameter: transparent attributes, blinking underline cursor
NONTRAN EQU 0D3H                ; the same with non-transparent attributes
EOROW   EQU 0F1H                ; end of row, DMA stop
ENDLIST EQU 0FFH                ; ends a list of rows

START:  LXI SP,STACKTOP
        CALL FINDSCR

        MVI A,TRANSP            ; 1. transparent
        LXI D,HEAD1
        LXI H,TAIL1
        CALL PAGE
        CALL KEYIN

        MVI A,NONTRAN           ; 2. non-transparent
        LXI D,HEAD2
        LXI H,TAIL2
        CALL PAGE
        CALL KEYIN

        LXI H,CURSORS           ; 3. the cursor formats
CURS1:  MOV A,M                 ; the format, then its name's address
        ORA A
        JZ DONE
        INX H
        MOV E,M
        INX H
        MOV D,M
        INX H
        PUSH H
        PUSH D
        CALL SETCRT
        LXI H,CURHEAD
        CALL PRSTR
        POP H
        CALL PRSTR              ; the cursor stays on the X after the name
        CALL KEYIN
        POP H
        JMP CURS1

DONE:   MVI A,TRANSP
        CALL SETCRT
        MVI C,CLS
        CALL PRINT
        JMP WARMST

; The controller set up as the monitor sets it, with A as the 4th parameter, on
; the screen buffer FINDSCR found; then the screen cleared.
SETCRT: LXI H,CRTCMD
        MVI M,0                 ; reset, then four parameters
        DCX H
        MVI M,4DH               ; 78 columns
        MVI M,1DH               ; 30 rows
        MVI M,99H               ; underline on line 9 of 10
        MOV M,A
        INX H
        MVI M,27H               ; start display
SETC1:  MOV A,M
        ANI 20H
        JZ SETC1
        MVI A,80H
        STA DMAMODE
        LHLD VIS
        LXI D,-BUFTEXT
        DAD D
        MOV A,L
        STA DMAADR
        MOV A,H
        STA DMAADR
        MVI A,23H               ; 78 x 30 bytes
        STA DMACNT
        MVI A,49H
        STA DMACNT
        MVI A,0A4H
        STA DMAMODE
        MVI C,CLS
        JMP PRINT

; A page in the 4th parameter A: the rows at DE, the table's, then those at HL.
PAGE:   PUSH H
        PUSH D
        CALL SETCRT
        POP D
        CALL ROWS
        LXI D,TABLE
        CALL ROWS
        POP D

; Rows from DE, each its text row, its bytes and 00h, up to ENDLIST.
ROWS:   LDAX D
        CPI ENDLIST
        RZ
        INX D
        MOV B,A
        CALL PUTROW
        JMP ROWS

; Text row B from the bytes at DE up to a 00h, after an F1h in the row's last
; byte (which a long row writes over); DE ends past the 00h.
PUTROW: LHLD VIS
        PUSH D
        LXI D,SCRROW
PUTR1:  MOV A,B
        ORA A
        JZ PUTR2
        DAD D
        DCR B
        JMP PUTR1
PUTR2:  PUSH H
        LXI D,LASTCOL
        DAD D
        MVI M,EOROW
        POP H
        POP D
PUTR3:  LDAX D
        INX D
        ORA A
        RZ
        MOV M,A
        INX H
        JMP PUTR3

HEAD1:  DB 0,"THE 8275 CODES: TRANSPARENT FIELD ATTRIBUTES (93H)",0
        DB 1,"A CODE TAKES NO CELL",0
        DB ENDLIST
HEAD2:  DB 0,"THE 8275 CODES: NON-TRANSPARENT FIELD ATTRIBUTES (D3H)",0
        DB 1,"A CODE IS A BLANK CELL",0
        DB ENDLIST

TABLE:  DB 3,"80  NO ATTRIBUTE           ",80H,"SAMPLE TEXT",80H,"  AFTER",0
        DB 4,"90  REVERSE                ",90H," SAMPLE TEXT ",80H,"  AFTER",0
        DB 5,"A0  UNDERLINE              ",0A0H,"SAMPLE TEXT",80H,"  AFTER",0
        DB 6,"82  BLINK                  ",82H,"SAMPLE TEXT",80H,"  AFTER",0
        DB 7,"B0  REVERSE, UNDERLINE     ",0B0H," SAMPLE TEXT ",80H,"  AFTER",0
        DB 8,"B2  ALL THREE              ",0B2H," SAMPLE TEXT ",80H,"  AFTER",0
        DB 9,"81  HIGHLIGHT: NO EFFECT   ",81H,"SAMPLE TEXT",80H,"  AFTER",0
        DB 10,"8C  GPA 0 AND 1: NO EFFECT ",8CH,"SAMPLE TEXT",80H,"  AFTER",0
        DB 12,"C0-EF  CHARACTER ATTRIBUTES: A",0C0H,"B",0D5H,"C",0EFH,"D",0
        DB 13,"F0  END OF ROW: SHOWN",0F0H,"HIDDEN HIDDEN",0
        DB ENDLIST

TAIL1:  DB 15,"ANY KEY: THE SAME WITH NON-TRANSPARENT CODES",0
        DB 17,"F1  END OF ROW, DMA STOP: SHOWN",0F1H
        DB "        F2  END OF SCREEN: SHOWN",0F2H,"HIDDEN",0
        DB 20,"THIS ROW LIES BEYOND THE END OF THE SCREEN",0
        DB ENDLIST
TAIL2:  DB 15,"ANY KEY: THE CURSOR FORMATS",0
        DB 17,"F1  END OF ROW, DMA STOP: SHOWN",0F1H
        DB "        F3  END OF SCREEN, DMA STOP: SHOWN",0F3H,"HIDDEN",0
        DB 20,"THIS ROW LIES BEYOND THE END OF THE SCREEN",0
        DB ENDLIST

CURHEAD:
        DB "THE 8275 CURSOR FORMATS (4TH PARAMETER, BITS 5 AND 4)",0DH,0AH,0DH,0AH,0
CURSORS:
        DB 83H
        DW CUR83
        DB 93H
        DW CUR93
        DB 0A3H
        DW CURA3
        DB 0B3H
        DW CURB3
        DB 0
CUR83:  DB "83  BLINKING REVERSE BLOCK: X",08H,0
CUR93:  DB "93  BLINKING UNDERLINE (THE MONITOR",27H,"S): X",08H,0
CURA3:  DB "A3  REVERSE BLOCK: X",08H,0
CURB3:  DB "B3  UNDERLINE: X",08H,0

VIS:    DW 0                    ; text row 0, column 0 (FINDSCR)
        DS 64
STACKTOP:

        .include rk86.inc
