; radiola monitor: the 2 KB firmware at F800h-FFFFh of the emulated machine.
;
; Assembled twice from wrappers made of monitor.a80.in, each setting RAMTOP
; before including this file: 8000h for 32 KB, 4000h for 16 KB. Every address
; that depends on it lies in the work area and screen buffer just below RAMTOP,
; so the two images differ only in those high bytes. Keep expressions simple: the assembler only
; evaluates plain arithmetic, and a derived value must never spill into a low
; byte (compare high and low bytes separately instead of negating addresses).
;
; Memory below RAMTOP (32 KB values):
;   7600h-76CFh  work area, stack top 76CFh
;   76D0h-7FF3h  screen buffer: 30 rows of 78 bytes; text row r, column c
;                (64 x 25 visible) lives at 77C2h + r * 78 + c

WORK    EQU RAMTOP-0A00H        ; 7600h
CURADR  EQU WORK                ; address of the cursor cell
CURCOL  EQU WORK+2              ; cursor column 0-63
CURROW  EQU WORK+3              ; cursor row 0-24 (LHLD CURCOL: L column, H row)
ESCST   EQU WORK+4              ; escape state: 0 none, 1 ESC, 2 ESC Y, 3 row given
ESCROW  EQU WORK+5              ; the row of an ESC Y in progress
STOPARM EQU WORK+6              ; nonzero while an RST 6 stop is planted by G
ALPHA   EQU WORK+7              ; 00h Latin, 20h Cyrillic
KBCOUNT EQU WORK+8              ; scan passes left before a held key repeats
MEMTOP  EQU WORK+0AH            ; top of free memory
TAPESPD EQU WORK+0CH            ; tape half-bit delay when writing
KBLAST  EQU WORK+0DH            ; key returned last and still held, FFh none
STOPADR EQU WORK+0EH            ; where it is planted
STOPBYT EQU WORK+10H            ; the byte it replaced
ARGCNT  EQU WORK+11H            ; number of directive arguments
ARG1    EQU WORK+12H
ARG2    EQU WORK+14H
ARG3    EQU WORK+16H
REGS    EQU WORK+18H            ; saved at a stop: PC, SP, AF, BC, DE, HL
REGPC   EQU WORK+18H
REGSP   EQU WORK+1AH
REGAF   EQU WORK+1CH
REGBC   EQU WORK+1EH
REGDE   EQU WORK+20H
REGHL   EQU WORK+22H
RDDLY   EQU WORK+24H            ; reading: the wait past a bit's boundary,
                                ; measured on the leader (see TPACE)
LINEBUF EQU WORK+30H            ; directive line, 31 characters and a 00h
STACK   EQU WORK+0CFH
FREETOP EQU RAMTOP-0A01H        ; 75FFh, top of free memory after a cold start

SCREEN  EQU RAMTOP-0930H        ; 76D0h, the whole 78 x 30 buffer
VIS     EQU RAMTOP-083EH        ; 77C2h, row 0 column 0 of the visible text
VISROW1 EQU RAMTOP-07F0H        ; 7810h, row 1 column 0
VISLAST EQU RAMTOP-00EEH        ; 7F12h, row 24 column 0

SCRSIZE EQU 2340                ; 78 * 30 bytes
ROWLEN  EQU 78
SCRLBYT EQU 1872                ; rows 1-24 with their margins, 24 * 78 bytes
COLS    EQU 64
ROWS    EQU 25
COLOFS  EQU 8                   ; visible column 0 is controller column 8
ROWOFS  EQU 3                   ; visible row 0 is controller row 3

KBSCAN  EQU 8000H               ; scan lines out (0 bit selects)
KBRET   EQU 8001H               ; return lines in (0 bit is a key down)
KBMOD   EQU 8002H               ; modifiers in (bit 5 shift, 6 control, 7 alphabet),
                                ; tape out in bit 0, tape in at bit 4
KBCTRL  EQU 8003H
CRTPAR  EQU 0C000H
CRTCMD  EQU 0C001H
DMAADR  EQU 0E004H
DMACNT  EQU 0E005H
DMAMODE EQU 0E008H

; Delays are counted in instructions, sized for a machine near its own 2 MHz
; (which the emulator, polling the host for every instruction, runs close to).
DEBOUNC EQU 150                 ; about 2000 cycles before a new key is trusted
KHELD   EQU 33                  ; inner delay of one held-key pass; a pass is
                                ; about 1400 cycles
RPTFRST EQU 1000                ; held passes before the first repeat (0.7 s)
RPTNEXT EQU 100                 ; held passes between repeats
TAPEDLY EQU 30                  ; half-bit delay, about 450 cycles; a written
                                ; half-bit is about 578 cycles in all
PACEN   EQU 10                  ; half-bits of leader timed by TPACE
PACEOFS EQU 8                   ; taken off the measured wait: the reader's own
                                ; overhead, less a margin for the writer's pause
                                ; between bytes (set by reading recordings from
                                ; 0.4 to 3 times the written pace)
RSTVEC  EQU 0030H               ; where RST 6 goes
OPRST6  EQU 0F7H
OPJMP   EQU 0C3H

        .binfrom 0F800H
        .binto 10000H
        ORG 0F800H

; The subroutine table that programs for the machine call.
        JMP COLD                ; F800h cold start
        JMP KEYIN               ; F803h read key, waiting
        JMP RBYTE               ; F806h read tape byte
        JMP PRINT               ; F809h print character C
        JMP WBYTE               ; F80Ch write tape byte C
        JMP PRINT               ; F80Fh print character C
        JMP KSTAT               ; F812h keyboard status
        JMP PHEX                ; F815h print A in hex
        JMP PRSTR               ; F818h print string at HL
        JMP KEYSCAN             ; F81Bh read key, no wait
        JMP GETCUR              ; F81Eh cursor position
        JMP GETCHR              ; F821h character at the cursor
        JMP RBLOCK              ; F824h read tape block
        JMP WBLOCK              ; F827h write tape block
        JMP CHKSUM              ; F82Ah checksum of a block
        JMP CRTAGN              ; F82Dh program the display again
        JMP GETTOP              ; F830h top of free memory
        JMP SETTOP              ; F833h set top of free memory
                                ; F86Ch warm start (WARM, below the cold start)

COLD:   LXI SP,STACK
        CALL CRTINIT
        MVI A,8AH               ; port A out, B in, C upper in, C lower out
        STA KBCTRL
        LXI H,WORK              ; the whole work area starts at 0
        MVI B,30H
COLD1:  MVI M,0
        INX H
        DCR B
        JNZ COLD1
        LXI H,0FF00H+TAPEDLY    ; KBLAST none, TAPESPD
        SHLD TAPESPD
        LXI H,FREETOP
        SHLD MEMTOP
        LXI H,NAME
        CALL PRSTR
        JMP WARM

; Two small pieces that fill the bytes up to F86Ch.
CRLFTXT:
        DB 0DH,0AH,0
GETCHR: PUSH H
        LHLD CURADR
        MOV A,M
        POP H
        RET

; F86Ch, the warm start programs return to with JMP F86Ch: whatever they left
; in SP, the stack starts afresh and the screen stays as it is. Every directive
; and every error ends here too. A stop planted by G and never reached is taken
; out, so a program that leaves by this door is left as it was loaded.
WARM:   LXI SP,STACK
        CALL UNSTOP
        CALL CRLF
        LXI H,ARROW
        CALL PRSTR
        CALL GETLINE
        LXI H,LINEBUF
        MOV A,M
        ORA A
        JZ WARM
        MOV B,A
        INX H
        LXI D,DIRTAB
WARM1:  LDAX D
        ORA A
        JZ BADCMD
        INX D
        CMP B
        JZ WARM2
        INX D
        INX D
        JMP WARM1
WARM2:  PUSH D
        CALL PARSE
        POP H
        MOV E,M
        INX H
        MOV D,M
        LXI H,WARM              ; a directive returns to the prompt
        PUSH H
        XCHG
        PCHL
        .IF WARM-0F86CH
        .ERROR "the warm start must stay at F86Ch"
        .ENDIF

NAME:   DB 1FH,72H,61H,64H,69H,6FH,2DH,38H,36H,72H,6BH,0   ; clear, the name
ARROW:  DB "-->",0

; The display controller and DMA programming: a 78 x 30 screen at SCREEN.
CRTINIT:
        LXI H,CRTCMD
        MVI M,0                 ; reset, then four parameters
        DCX H
        MVI M,4DH
        MVI M,1DH
        MVI M,99H
        MVI M,93H
        INX H
        MVI M,27H               ; start display
CRTI1:  MOV A,M
        ANI 20H
        JZ CRTI1
        LXI H,DMAMODE
        MVI M,80H
        LXI H,DMAADR
        MVI M,SCREEN&0FFH
        MVI M,SCREEN/256
        INX H
        MVI M,23H
        MVI M,49H
        LXI H,DMAMODE
        MVI M,0A4H
        RET

CRTAGN: PUSH PSW
        PUSH D
        PUSH H
        CALL CRTINIT
        CALL LOADCUR
        POP H
        POP D
        POP PSW
        RET

GETCUR: LHLD CURCOL
        RET

GETTOP: LHLD MEMTOP
        RET

SETTOP: SHLD MEMTOP
        RET

; ---------------------------------------------------------------- screen

PRINT:  PUSH PSW
        PUSH B
        PUSH D
        PUSH H
        LXI H,PRDONE
        PUSH H
        LDA ESCST
        ORA A
        JNZ PRESC
        MOV A,C
        CPI 1BH
        JZ PRESC1
        LXI H,CTLTAB
PRCT:   MOV A,M                 ; the table ends with FFh and PRCHAR
        INX H
        CMP C
        JZ PRCTL
        INR A
        JZ PRCTL
        INX H
        INX H
        JMP PRCT
PRCTL:  MOV E,M                 ; the handler gets L = column, H = row
        INX H
        MOV D,M
        PUSH D
        LHLD CURCOL
        RET
PRDONE: SHLD CURCOL
        CALL SETCUR
        POP H
        POP D
        POP B
        POP PSW
        RET

PRESC1: MVI A,1
PRESCS: STA ESCST
        LHLD CURCOL
        RET
PRESC:  DCR A
        JNZ PRESC2
        MOV A,C                 ; only ESC Y is known; anything else ends it
        CPI 59H
        MVI A,2
        JZ PRESCS
        XRA A
        JMP PRESCS
PRESC2: DCR A
        JNZ PRESC3
        MOV A,C
        STA ESCROW
        MVI A,3
        JMP PRESCS
PRESC3: XRA A
        STA ESCST
        LHLD CURCOL
        LDA ESCROW
        SUI 20H
        CPI ROWS
        RNC                     ; off the screen: the cursor stays
        MOV D,A
        MOV A,C
        SUI 20H
        CPI COLS
        RNC
        MOV L,A
        MOV H,D
        RET

CTLTAB: DB 07H
        DW CBELL
        DB 08H
        DW CLEFT
        DB 18H
        DW CRIGHT
        DB 19H
        DW CUP
        DB 1AH
        DW CDOWN
        DB 0CH
        DW CHOME
        DB 1FH
        DW CCLS
        DB 0DH
        DW CCR
        DB 0AH
        DW CLF
        DB 0FFH
        DW PRCHAR

; Cursor movements wrap around the edges; only a line feed scrolls.
CLEFT:  DCR L
        RP
        MVI L,COLS-1
CUP:    DCR H
        RP
        MVI H,ROWS-1
        RET

CRIGHT: INR L
        MOV A,L
        CPI COLS
        RC
        MVI L,0
CDOWN:  INR H
        MOV A,H
        CPI ROWS
        RC
        MVI H,0
        RET

CCLS:   LXI H,SCREEN
        LXI B,SCRSIZE
CCLS1:  MVI M,20H
        INX H
        DCX B
        MOV A,B
        ORA C
        JNZ CCLS1
CHOME:  LXI H,0
        RET

CCR:    MVI L,0
        RET

; Stores the character and moves on, past column 63 to the next row.
PRCHAR: PUSH H
        LHLD CURADR
        MOV M,C
        POP H
        INR L
        MOV A,L
        CPI COLS
        RC
        MVI L,0
CLF:    INR H
        MOV A,H
        CPI ROWS
        RC
        DCR H
        JMP SCROLL

; The speaker hangs on the interrupt-enable line.
CBELL:  MVI B,32
CBELL1: EI
        MVI A,40
        CALL DELAY
        DI
        MVI A,40
        CALL DELAY
        DCR B
        JNZ CBELL1
        RET

; The visible rows 1-24 move up one row; row 24 becomes blank.
SCROLL: PUSH H
        LXI H,VISROW1
        LXI D,VIS
        LXI B,SCRLBYT
SCROL1: MOV A,M
        STAX D
        INX H
        INX D
        DCX B
        MOV A,B
        ORA C
        JNZ SCROL1
        LXI H,VISLAST
        MVI B,COLS
SCROL2: MVI M,20H
        INX H
        DCR B
        JNZ SCROL2
        POP H
        RET

; CURADR from the column and row, then the controller's cursor.
SETCUR: LDA CURROW
        MOV B,A
        LXI H,VIS
        LXI D,ROWLEN
SETCU1: DCR B
        JM SETCU2
        DAD D
        JMP SETCU1
SETCU2: LDA CURCOL
        MOV E,A
        MVI D,0
        DAD D
        SHLD CURADR
LOADCUR:
        LHLD CURCOL
        LXI D,ROWOFS*256+COLOFS
        DAD D
        XCHG
        LXI H,CRTCMD
        MVI M,80H
        DCX H
        MOV M,E
        MOV M,D
        RET

PRSTR:  PUSH PSW
        PUSH B
        PUSH H
PRSTR1: MOV A,M
        ORA A
        JZ PRSTR2
        MOV C,A
        CALL PRINT
        INX H
        JMP PRSTR1
PRSTR2: POP H
        POP B
        POP PSW
        RET

PHEX:   PUSH PSW
        PUSH B
        MOV B,A
        RRC
        RRC
        RRC
        RRC
        CALL PNIB
        MOV A,B
        CALL PNIB
        POP B
        POP PSW
        RET
PNIB:   ANI 0FH                 ; 0-9 to "0"-"9", 10-15 to "A"-"F"
        ADI 90H
        DAA
        ACI 40H
        DAA
        MOV C,A
        JMP PRINT

; A as a character, every register kept.
PUTA:   PUSH B
        MOV C,A
PUTA1:  CALL PRINT
        POP B
        RET

PHEXHL: MOV A,H
        CALL PHEX
        MOV A,L
        JMP PHEX

; HL in hex, then a space.
PHLSP:  CALL PHEXHL
PSPACE: PUSH B
        MVI C,20H
        JMP PUTA1

CRLF:   PUSH H
        LXI H,CRLFTXT
        JMP PRKEEP

; Erases the character left of the cursor.
BACKSP: PUSH H
        LXI H,RUBOUT
PRKEEP: CALL PRSTR              ; the text at HL, the caller's HL kept
        POP H
        RET
RUBOUT: DB 08H,20H,08H,0

; -------------------------------------------------------------- keyboard

; A = 00h and Z when no key is down, FFh and NZ when one is (the monitor's own
; callers test Z).
KSTAT:  XRA A
        STA KBSCAN
        LDA KBRET
        CPI 0FFH
        MVI A,0
        RZ
        DCR A
        RET

; One pass over the matrix: A = the code of the first key down, FFh none,
; FEh the alphabet key.
KEYSCAN:
        PUSH B
        PUSH D
        PUSH H
        LXI H,KSDONE            ; every way out returns through KSDONE
        PUSH H
        LDA KBMOD
        ANI 80H
        MVI A,0FEH
        RZ
        MVI B,0FEH              ; scan select, one 0 bit
        MVI D,0                 ; scan line
KSLINE: MOV A,B
        STA KBSCAN
        LDA KBRET
        CPI 0FFH
        JNZ KSFOUND
        MOV A,B
        RLC
        MOV B,A
        INR D
        MOV A,D
        CPI 8
        JNZ KSLINE
        MVI A,0FFH
        RET
KSFOUND:
        MVI E,0                 ; return line
KSBIT:  RRC
        JNC KSPOS
        INR E
        JMP KSBIT
KSPOS:  MOV A,D                 ; A = 8 * scan line + return line
        RLC
        RLC
        RLC
        ORA E
        CPI 10H
        JNC KSDIG
        MOV E,A                 ; scan lines 0-1: the table
        MVI D,0
        LXI H,KEYTAB
        DAD D
        MOV A,M
        RET
KSDIG:  CPI 20H
        JNC KSLET
        ADI 20H                 ; scan lines 2-3: digits and signs
        CPI 3CH
        JC KSDIG1
        SUI 10H                 ; the last four are , - . /
KSDIG1: MOV E,A
        LDA KBMOD
        ANI 20H
        MOV A,E
        RNZ
        CPI 30H
        MVI A,5FH               ; shift with 0 is _
        RZ
        MOV A,E
        XRI 10H
        RET
KSLET:  ADI 20H                 ; scan lines 4-7: 40h-5Eh and the space bar
        CPI 5FH
        JNZ KSLET1
        MVI A,20H
        RET
KSLET1: MOV E,A
        LDA ALPHA
        ADD E
        MOV E,A
        LDA KBMOD
        MOV D,A
        ANI 20H
        MOV A,E
        JNZ KSLET2
        XRI 20H                 ; shift: the other alphabet
KSLET2: MOV E,A
        MOV A,D
        ANI 40H
        MOV A,E
        RNZ
        ANI 1FH                 ; control
        RET
KSDONE: POP H
        POP D
        POP B
        RET

KEYTAB: DB 0CH,1FH,1BH,00H,01H,02H,03H,04H
        DB 09H,0AH,0DH,7FH,08H,19H,18H,1AH

; Waits for a key: a new press once it has held through the debounce delay,
; or a held key again after the repeat delay. The alphabet key switches the
; alphabet and the indicator and is not returned.
KEYIN:  PUSH B
        PUSH D
        PUSH H
KEYIN1: CALL KEYSCAN
        CPI 0FFH
        JNZ KEYIN2
        STA KBLAST
        JMP KEYIN1
KEYIN2: MOV B,A
        LDA KBLAST
        CMP B
        JZ KEYHELD
        MVI A,DEBOUNC
        CALL DELAY
        CALL KEYSCAN
        CMP B
        JNZ KEYIN1
        STA KBLAST
        LXI H,RPTFRST
        SHLD KBCOUNT
        CPI 0FEH
        JNZ KEYRET
        CALL FLIP
        JMP KEYIN1
KEYHELD:
        CPI 0FEH
        JZ KEYIN1
        MVI A,KHELD
        CALL DELAY
        LHLD KBCOUNT
        DCX H
        SHLD KBCOUNT
        MOV A,H
        ORA L
        JNZ KEYIN1
        LXI H,RPTNEXT
        SHLD KBCOUNT
        MOV A,B
KEYRET: POP H
        POP D
        POP B
        RET

FLIP:   LDA ALPHA
        XRI 20H
        STA ALPHA
        MVI A,06H               ; Latin: "ЛАТ"
        JZ FLIP1
        MVI A,07H               ; Cyrillic: "РУС"
FLIP1:  STA KBCTRL
        RET

; A times about 15 cycles.
DELAY:  DCR A
        JNZ DELAY
        RET

; ------------------------------------------------------------------ tape

; C goes out most significant bit first, each bit as its complement then itself.
WBYTE:  PUSH PSW
        PUSH B
        PUSH D
        MVI B,8
WBYTE1: MOV A,C
        RLC
        MOV C,A
        ANI 1
        MOV D,A
        XRI 1
        STA KBMOD
        CALL TDELAY
        MOV A,D
        STA KBMOD
        CALL TDELAY
        DCR B
        JNZ WBYTE1
        POP D
        POP B
        POP PSW
        RET

TDELAY: PUSH PSW
        LDA TAPESPD
        CALL DELAY
        POP PSW
        RET

; Leader, sync, start and end, the bytes, then sync and the checksum.
WBLOCK: PUSH PSW
        PUSH B
        PUSH D
        PUSH H
        PUSH B
        LXI B,0
WBLK1:  CALL WBYTE
        DCR B
        JNZ WBLK1
        MVI C,0E6H
        CALL WBYTE
        CALL WWORD
        XCHG
        CALL WWORD
        XCHG
WBLK2:  MOV C,M
        CALL WBYTE
        CALL STEPHL
        JNZ WBLK2
        MVI C,0
        CALL WBYTE
        CALL WBYTE
        MVI C,0E6H
        CALL WBYTE
        POP H
        CALL WWORD
        POP H
        POP D
        POP B
        POP PSW
        RET

; HL, high byte first.
WWORD:  MOV C,H
        CALL WBYTE
        MOV C,L
        JMP WBYTE

; For each byte C = C + byte; for every byte but the last, B = B + byte + the
; carry out of C.
CHKSUM: PUSH PSW
        PUSH H
        LXI B,0
CHKS1:  MOV A,H
        CMP D
        JNZ CHKS2
        MOV A,L
        CMP E
        JZ CHKS3
CHKS2:  MOV A,C
        ADD M
        MOV C,A
        MOV A,B
        ADC M
        MOV B,A
        INX H
        JMP CHKS1
CHKS3:  MOV A,C
        ADD M
        MOV C,A
        POP H
        POP PSW
        RET

; A key down ends any wait for the tape and goes back to the prompt.
TKEY:   PUSH PSW
        CALL KSTAT
        JNZ WARM
        POP PSW
        RET

; Reading follows the tape's own pace, so a recording that runs fast or slow
; (a quarter either way and more) still loads. Every bit has a transition in
; its middle, to the bit's value; between two equal bits the line also changes
; at the boundary. After a middle transition the reader waits about one and a
; half half-bits, past any boundary transition and short of the next middle
; one, and then looks for the next transition. The wait (RDDLY) is measured
; on the leader and on the two 00h bytes before the checksum, where the line
; changes every half-bit.

; Waits until bit 4 of 8002h differs from B; B = A = the new level. E counts
; the polls down (49 cycles each); every 256th looks at the keyboard. EDGEN
; waits for the next transition from the level now.
EDGEN:  LDA KBMOD
        ANI 10H
        MOV B,A
EDGE:   LDA KBMOD
        ANI 10H
        CMP B
        JNZ EDGE1
        DCR E
        JNZ EDGE
        CALL TKEY
        JMP EDGE
EDGE1:  MOV B,A
        RET

; The next bit into C from the right, then the wait past the bit's end.
; Uses B and E.
RBIT:   CALL EDGEN
        ADI 0F0H                ; level 10h gives carry
        MOV A,C
        RAL
        MOV C,A
        LDA RDDLY
        JMP DELAY

; Once the key that started the read is up, times PACEN half-bits of a run of
; 00h bytes in polls: the wait is half that count less PACEOFS (at least 1),
; in DELAY's 15-cycle steps. Uses B, D and E.
TPACE:  CALL KSTAT
        JNZ TPACE
        CALL EDGEN              ; from a transition on
        CALL TPACE3             ; twice: the first count may have begun where
TPACE3: MVI D,PACEN             ; the tape began, not at a half-bit's edge
        MVI E,0
TPACE1: CALL EDGE
        DCR D
        JNZ TPACE1
        MOV A,E                 ; E went down once a poll from 0
        CMA
        INR A
        ORA A
        RAR
        SUI PACEOFS+1
        JNC TPACE2
        XRA A
TPACE2: INR A
        STA RDDLY
        RET

; A = FFh: the byte after the next sync byte E6h, the tape's pace measured
; first; A = 08h: the next byte.
RBYTE:  PUSH B
        PUSH D
        INR A
        JNZ RBYTE3
        CALL TPACE
RBYTE2: CALL RBIT
        MOV A,C
        CPI 0E6H
        JNZ RBYTE2
RBYTE3: MVI D,8
RBYTE4: CALL RBIT
        DCR D
        JNZ RBYTE4
        MOV A,C
        POP D
        POP B
        RET

; HL = offset in; HL = start, DE = end (both moved by the offset), BC = the
; checksum read.
RBLOCK: PUSH PSW
        PUSH H
        MVI A,0FFH
        CALL RWORD
        PUSH H
        MVI A,8
        CALL RWORD
        XCHG
        POP H
        POP B
        DAD B
        XCHG
        DAD B
        XCHG
        PUSH H
RBLK1:  MVI A,8
        CALL RBYTE
        MOV M,A
        CALL STEPHL
        JNZ RBLK1
        MVI A,0FFH
        CALL RWORD
        MOV B,H
        MOV C,L
        POP H
        POP PSW
        RET

; HL, high byte first; A as for RBYTE for the high byte.
RWORD:  CALL RBYTE
        MOV H,A
        MVI A,8
        CALL RBYTE
        MOV L,A
        RET

; ------------------------------------------------------------ directives

BADCMD: MVI A,3FH               ; ?
PUTWARM:
        CALL PUTA               ; A printed, then the prompt again
        JMP WARM

DIRTAB: DB 44H
        DW DDUMP
        DB 4CH
        DW DLIST
        DB 4DH
        DW DMEM
        DB 46H
        DW DFILL
        DB 53H
        DW DSRCH
        DB 54H
        DW DCOPY
        DB 43H
        DW DCOMP
        DB 47H
        DW DGO
        DB 58H
        DW DREGS
        DB 4FH
        DW DTOUT
        DB 49H
        DW DTIN
        DB 0

; Reads a line of at most 31 characters into LINEBUF without its spaces; a
; "." typed first ends it at once. СТР (1Fh) clears the screen and leaves the
; line for a fresh prompt.
GETLINE:
        LXI H,LINEBUF
        MVI B,0
GETL1:  CALL KEYIN
        CPI 0DH
        JZ GETL3
        CPI 1FH
        JZ PUTWARM
        CPI 7FH
        JZ GETL2
        CPI 08H
        JZ GETL2
        CPI 20H
        JC GETL1
        MOV C,A
        MOV A,B
        CPI 31
        JNC GETL1
        MOV M,C
        INX H
        INR B
        CALL PRINT
        MOV A,C                 ; a "." alone ends the line at once (M)
        CPI 2EH
        JNZ GETL1
        DCR B
        JZ GETL3
        INR B
        JMP GETL1
GETL2:  MOV A,B
        ORA A
        JZ GETL1
        DCX H
        DCR B
        CALL BACKSP
        JMP GETL1
GETL3:  MVI M,0
        LXI H,LINEBUF
        MOV D,H
        MOV E,L
GETL4:  MOV A,M
        INX H
        CPI 20H
        JZ GETL4
        STAX D
        INX D
        ORA A
        JNZ GETL4
        RET

; Up to three hexadecimal arguments separated by commas, from HL, into
; ARG1-ARG3, their number into ARGCNT.
PARSE:  MVI B,0
        MOV A,M
        ORA A
        JZ PARSE4
PARSE2: MOV A,B
        CPI 3
        JNC BADCMD
        CALL HEXNUM
        PUSH H
        LXI H,ARG1
        MOV A,B
        ADD A
        ADD L
        MOV L,A
        MOV M,E
        INX H
        MOV M,D
        POP H
        INR B
        MOV A,M
        ORA A
        JZ PARSE4
        CPI 2CH                 ; ,
        JNZ BADCMD
        INX H
        JMP PARSE2
PARSE4: MOV A,B
        STA ARGCNT
        RET

; DE = the hexadecimal number at HL (at least one digit); HL past it.
HEXNUM: LXI D,0
        MOV A,M
        CALL HEXDIG
        JC BADCMD
HEXN1:  XCHG
        DAD H
        DAD H
        DAD H
        DAD H
        XCHG
        ORA E
        MOV E,A
        INX H
        MOV A,M
        CALL HEXDIG
        JNC HEXN1
        RET

; A hexadecimal digit character to its value; CY set if it is none.
HEXDIG: SUI 30H
        RC
        CPI 10
        JC HEXD1
        SUI 7
        CPI 10
        RC
        CPI 16
        CMC
        RET
HEXD1:  ORA A
        RET

; At least C arguments and fewer than B.
NARGS:  LDA ARGCNT
        CMP C
        JC BADCMD
        CMP B
        JNC BADCMD
        RET

; HL = ARG1, DE = ARG2, BC = ARG3.
LDARGS: LHLD ARG3
        MOV B,H
        MOV C,L
        LHLD ARG2
        XCHG
        LHLD ARG1
        RET

; A range HL..DE must not run backwards.
RANGE:  MOV A,E
        SUB L
        MOV A,D
        SBB H
        JC BADCMD
        RET

; Z when HL has reached DE, else HL one further and NZ.
STEPHL: MOV A,H
        CMP D
        JNZ STEPH1
        MOV A,L
        CMP E
        RZ
STEPH1: INX H
        RET

; D a[,b]: hex rows of 16 bytes. Without b one row.
DDUMP:  CALL ROWARGS
DDUMP1: CALL CRLF
        CALL PHEXHL
        MVI B,16
DDUMP2: CALL PSPACE
        MOV A,M
        CALL PHEX
        CALL STEPHL
        RZ
        DCR B
        JNZ DDUMP2
        JMP DDUMP1

; HL = a, DE = b, or a + 15 when b is not given.
ROWARGS:
        LXI B,0301H             ; one or two
        CALL NARGS
        CALL LDARGS
        LDA ARGCNT
        CPI 2
        JZ RANGE
        PUSH H
        LXI D,15
        DAD D
        XCHG
        POP H
        RET

; L a[,b]: the same as characters; control codes show as ".".
DLIST:  CALL ROWARGS
DLIST1: CALL CRLF
        CALL PHLSP
        MVI B,16
DLIST2: MOV A,M
        CPI 20H
        JNC DLIST3
        MVI A,2EH               ; .
DLIST3: CALL PUTA
        CALL STEPHL
        RZ
        DCR B
        JNZ DLIST2
        JMP DLIST1

; M a: one byte at a time. A hex byte and return store it, return alone
; goes on, "." ends.
DMEM:   LXI B,0201H             ; one argument
        CALL NARGS
        LHLD ARG1
DMEM1:  CALL CRLF
        CALL PHLSP
        MOV A,M
        CALL PHEX
        CALL PSPACE
        PUSH H
        CALL GETLINE
        LXI H,LINEBUF
        MOV A,M
        CPI 2EH                 ; .
        JZ WARM
        ORA A
        JZ DMEM2
        CALL HEXNUM
        MOV A,M
        ORA A
        JNZ BADCMD
        POP H
        MOV M,E
        PUSH H
DMEM2:  POP H
        INX H
        JMP DMEM1

; The three-argument directives: HL = a, DE = b, BC = c, a..b a forward range.
ARGS3:  LXI B,0403H             ; three arguments
RANGARG:
        CALL NARGS
        CALL LDARGS
        JMP RANGE

; F a,b,c: fill a..b with c.
DFILL:  CALL ARGS3
DFILL1: MOV M,C
        CALL STEPHL
        JNZ DFILL1
        RET

; S a,b,c: the addresses in a..b that hold c.
DSRCH:  CALL ARGS3
DSRCH1: MOV A,M
        CMP C
        JNZ DSRCH2
        CALL CRLF
        CALL PHEXHL
DSRCH2: CALL STEPHL
        JNZ DSRCH1
        RET

; T a,b,c: copy a..b to c; backwards when c lies above a, so overlap is safe.
DCOPY:  CALL ARGS3
        MOV A,L
        SUB C
        MOV A,H
        SBB B
        JC DCOPY2
DCOPY1: MOV A,M
        STAX B
        INX B
        CALL STEPHL
        JNZ DCOPY1
        RET
DCOPY2: PUSH H
        MOV A,E
        SUB L
        MOV L,A
        MOV A,D
        SBB H
        MOV H,A
        DAD B
        MOV B,H
        MOV C,L
        POP H
        XCHG
DCOPY3: MOV A,M
        STAX B
        DCX B
        MOV A,H
        CMP D
        JNZ DCOPY4
        MOV A,L
        CMP E
        RZ
DCOPY4: DCX H
        JMP DCOPY3

; C a,b,c: compare a..b with c..; "AAAA XX YY" for each difference.
DCOMP:  CALL ARGS3
DCOMP1: LDAX B
        CMP M
        JZ DCOMP2
        CALL CRLF
        CALL PHLSP
        MOV A,M
        CALL PHEX
        CALL PSPACE
        LDAX B
        CALL PHEX
DCOMP2: INX B
        CALL STEPHL
        JNZ DCOMP1
        RET

; G a[,b]: call a; with b, plant RST 6 at b to stop there.
DGO:    LXI B,0301H             ; one or two
        CALL NARGS
        LDA ARGCNT
        CPI 2
        JNZ DGO1
        LHLD ARG2
        SHLD STOPADR
        MOV A,M
        STA STOPBYT
        MVI M,OPRST6
        MVI A,OPJMP
        STA RSTVEC
        STA STOPARM
        LXI H,STOP
        SHLD RSTVEC+1
DGO1:   LHLD ARG1               ; its RET goes to WARM, which takes the stop out
        PCHL

; Puts back the byte under a planted stop.
UNSTOP: LDA STOPARM
        ORA A
        RZ
        XRA A
        STA STOPARM
        LHLD STOPADR
        LDA STOPBYT
        MOV M,A
        RET

; RST 6 at the stop address lands here: save every register, show them.
STOP:   SHLD REGHL
        POP H
        DCX H
        SHLD REGPC
        PUSH PSW
        POP H
        SHLD REGAF
        LXI H,0
        DAD SP
        SHLD REGSP
        XCHG
        SHLD REGDE
        MOV H,B
        MOV L,C
        SHLD REGBC
        LXI SP,STACK
        CALL DREGS1
        JMP WARM

; X: the registers saved at the last stop.
DREGS:  LXI B,0100H             ; none
        CALL NARGS
DREGS1: CALL CRLF
        LXI D,REGNAME
        LXI H,REGS
        MVI B,6
DREGS2: LDAX D
        CALL PUTA
        INX D
        LDAX D
        CALL PUTA
        INX D
        MVI A,3DH               ; =
        CALL PUTA
        MOV C,M
        INX H
        MOV A,M
        INX H
        CALL PHEX
        MOV A,C
        CALL PHEX
        CALL PSPACE
        DCR B
        JNZ DREGS2
        RET

REGNAME:
        DB "PCSPAFBCDEHL"

; O a,b: write a..b to tape and show its checksum.
DTOUT:  LXI B,0302H             ; two arguments
        CALL RANGARG
        CALL CHKSUM
        CALL WBLOCK
        CALL CRLF
        MOV H,B
        MOV L,C
        JMP PHEXHL

; I [offset]: read a block from tape; show start, end and the checksum read.
; When the bytes that came in sum to another checksum, that one follows, and a
; "?" as after a bad directive.
DTIN:   LXI B,0200H             ; none or one
        CALL NARGS
        LHLD ARG1
        ORA A
        JNZ DTIN1
        MOV H,A
        MOV L,A
DTIN1:  CALL RBLOCK
        CALL CRLF
        CALL PHLSP
        XCHG
        CALL PHLSP
        XCHG
        PUSH B
        CALL CHKSUM
        POP H
        CALL PHLSP
        MOV A,L
        XRA C
        MOV E,A
        MOV A,H
        XRA B
        ORA E
        RZ
        MOV H,B
        MOV L,C
        CALL PHEXHL
        JMP BADCMD

; The assembler drops whatever lies past FFFFh without a word, and FFFEh-FFFFh
; read as the seconds counter, not as ROM: the code must end below them.
CODEEND:
        .IF (CODEEND-1)/0FFFEH
        .ERROR "the monitor does not fit below FFFEh"
        .ENDIF
