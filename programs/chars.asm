; CHARS: a tour of the screen. G 800 starts it; a key goes on from each page.
;   1. the character set: the 128 glyphs in a table (80h-FFh show the same);
;   2. the 2 x 2 mosaic of codes 00h-0Fh as 128 x 50 dots: two waves;
;   3. the control codes the monitor's F809h obeys, each at work;
;   4. line feeds that scroll the screen, and 1Fh that clears it on the way out.
; Codes below 20h are control codes to F809h, so the table and the dots go
; straight into screen memory (CELL); everything else is printed.

        ORG 0800H

TABROW  EQU 3                   ; text row of the table's first line; lines 2 apart
TABCOL  EQU 6                   ; column of its first cell; cells 3 apart
BOXTOP  EQU 2                   ; the frame of page 3
BOXLEFT EQU 46
BOXW    EQU 15                  ; inside: 15 columns by 7 rows
BOXH    EQU 7

START:  LXI SP,STACKTOP
        CALL FINDSCR

; ---------------------------------------------------------- 1. character set

        LXI H,PAGE1
        CALL PRSTR
        MVI B,0                 ; B = the code, its line at row 2 * (B / 16)
TABLE1: MOV A,B                 ; a new line: its label, the code's high digit
        ANI 0FH
        JNZ TABLE2
        MVI C,ESC
        CALL PRINT
        MVI C,59H
        CALL PRINT
        MOV A,B
        RRC
        RRC
        RRC
        ANI 0EH
        ADI 20H+TABROW
        MOV C,A
        CALL PRINT
        MVI C,20H+2
        CALL PRINT
        MOV A,B
        CALL PHEX
TABLE2: MOV A,B                 ; the cell: row TABROW + 2 * (B / 16),
        RRC                     ; column TABCOL + 3 * (B AND 0Fh)
        RRC
        RRC
        ANI 0EH
        ADI TABROW
        MOV H,A
        MOV A,B
        ANI 0FH
        MOV L,A
        ADD A
        ADD L
        ADI TABCOL
        MOV L,A
        CALL CELL
        MOV M,B
        INR B
        MOV A,B
        CPI 80H
        JNZ TABLE1
        LXI H,PARK1             ; the cursor after the last words
        CALL PRSTR
        CALL KEYIN

; ----------------------------------------------------------- 2. the mosaic

        LXI H,PAGE2
        CALL PRSTR
        MVI D,0                 ; D = x, 0-127
WAVES:  MOV A,D                 ; the sine
        LXI H,WAVELY
        CALL WAVEY
        MOV A,D                 ; and 16 dots on, the cosine
        ADI 16
        LXI H,WAVELY+1
        CALL WAVEY
        MVI A,8                 ; drawn as you watch
        CALL WAITMS
        INR D
        MOV A,D
        CPI 128
        JNZ WAVES
        CALL KEYIN

; ------------------------------------------------------ 3. control codes

        LXI H,PAGE3
        CALL PRSTR
        LXI H,FRAME             ; the frame, a character at a time
FRAME1: MOV A,M
        ORA A
        JZ WALK
        CPI ESC                 ; an ESC Y goes out whole
        JNZ FRAME3
        MVI B,3
FRAME2: MOV C,M
        CALL PRINT
        INX H
        DCR B
        JNZ FRAME2
FRAME3: MOV C,M
        CALL PRINT
        INX H
        MVI A,12
        CALL WAITMS
        JMP FRAME1

; The star walks twice round inside the frame, moved by cursor codes only:
; rubbed out with a space and 08h, moved, drawn with * and 08h.
WALK:   LXI H,STARAT
        CALL PRSTR
        MVI E,2
WALK1:  LXI H,LAP
WALK2:  MOV A,M                 ; the code, the steps
        ORA A
        JZ WALK4
        INX H
        MOV D,M
        INX H
WALK3:  PUSH H
        LXI H,RUBOUT
        CALL PRSTR
        MOV C,A
        CALL PRINT
        LXI H,STAR
        CALL PRSTR
        POP H
        PUSH PSW
        MVI A,40
        CALL WAITMS
        POP PSW                 ; the code again
        DCR D
        JNZ WALK3
        JMP WALK2
WALK4:  DCR E
        JNZ WALK1

        LXI H,BELLS             ; the bell, three times
        CALL PRSTR
        MVI B,3
BELL1:  MVI C,07H
        CALL PRINT
        MVI A,250
        CALL WAITMS
        DCR B
        JNZ BELL1

        LXI H,HOMES             ; home: a star blinks at the top left
        CALL PRSTR
        MVI B,4
HOME1:  LXI H,HOMESTR
        CALL PRSTR
        MVI A,200
        CALL WAITMS
        LXI H,HOMEOFF
        CALL PRSTR
        MVI A,200
        CALL WAITMS
        DCR B
        JNZ HOME1
        LXI H,GOON
        CALL PRSTR
        CALL KEYIN

; ------------------------------------------------- 4. scrolling, clearing

        LXI H,SCROLLS
        CALL PRSTR
        XRA A                   ; A = the line's number in BCD
SCROLL1:
        LXI H,LINETXT
        CALL PRSTR
        ADI 1
        DAA
        CALL PHEX
        PUSH PSW
        MVI A,60
        CALL WAITMS
        POP PSW
        CPI 25H
        JNZ SCROLL1
        LXI H,LAST
        CALL PRSTR
        CALL KEYIN
        MVI C,CLS
        CALL PRINT
        CALL QUIT

; Draws the dot of a wave for x = D at y = WAVE[A AND 7Fh], joined to the dot
; before it, whose y the byte at HL keeps. Keeps D.
WAVEY:  PUSH D
        PUSH H
        ANI 7FH
        MOV E,A
        MVI D,0
        LXI H,WAVE
        DAD D
        MOV C,M                 ; C = this y
        POP H
        POP D
        MOV A,D                 ; the first dot has none before it
        ORA A
        JNZ WAVEY1
        MOV M,C
WAVEY1: MOV E,M                 ; E = the y before
        MOV M,C
WAVEY2: PUSH H                  ; every dot from there to here
        PUSH B
        CALL DOT
        POP B
        POP H
        MOV A,E
        CMP C
        RZ
        JC WAVEY3
        DCR E
        JMP WAVEY2
WAVEY3: INR E
        JMP WAVEY2

; Lights the dot at x = D (0-127), y = E (0-49) of the mosaic: bit 0 of a cell
; its upper left, bit 1 upper right, bit 2 lower left, bit 3 lower right.
DOT:    MOV A,E
        ANI 1
        ADD A
        MOV C,A
        MOV A,D
        ANI 1
        ADD C
        MOV C,A
        MVI B,0
        LXI H,MASKS
        DAD B
        MOV C,M
        MOV A,E
        ORA A
        RAR
        MOV H,A
        MOV A,D
        ORA A
        RAR
        MOV L,A
        CALL CELL
        MOV A,M
        CPI 10H                 ; anything but a mosaic counts as blank
        JC DOT1
        XRA A
DOT1:   ORA C
        MOV M,A
        RET
MASKS:  DB 1,2,4,8

; Waits A milliseconds at 2 MHz. Every register kept.
WAITMS: PUSH PSW
        PUSH B
WAITM1: MVI B,132               ; 132 x 15 cycles and the loop's own: 2,002
WAITM2: DCR B
        JNZ WAITM2
        DCR A
        JNZ WAITM1
        POP B
        POP PSW
        RET

PAGE1:  DB ESC,59H,20H+0,20H+2,"THE CHARACTER SET: 128 GLYPHS, CODES 00-7F"
        DB ESC,59H,20H+TABROW-1,20H+TABCOL
        DB "0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F"
        DB ESC,59H,20H+20,20H+2,"00-0F 2 X 2 MOSAIC      10-1F LINES, SHADE, ARROWS"
        DB ESC,59H,20H+21,20H+2,"20-5F ASCII             60-7E CYRILLIC CAPITALS"
        DB ESC,59H,20H+22,20H+2,"7F    SOLID BLOCK       80-FF THE SAME AS 00-7F"
        DB ESC,59H,20H+24,20H+2,"ANY KEY: THE MOSAIC",0
PARK1:  DB ESC,59H,20H+24,20H+21,0

PAGE2:  DB CLS,ESC,59H,20H+0,20H+2,"00-0F: THE 2 X 2 MOSAIC GIVES 128 X 50 DOTS"
        DB ESC,59H,20H+24,20H+2,"ANY KEY: THE CONTROL CODES",0

PAGE3:  DB CLS,ESC,59H,20H+0,20H+2,"CONTROL CODES: WHAT F809H DOES WITH THEM"
        DB ESC,59H,20H+2,20H+2,"1B 59 R C  CURSOR TO ROW R, COLUMN C"
        DB ESC,59H,20H+3,20H+2,"           (BOTH PLUS 20H): THE FRAME"
        DB ESC,59H,20H+5,20H+2,"18 1A 08 19  RIGHT, DOWN, LEFT, UP:"
        DB ESC,59H,20H+6,20H+2,"           THE STAR WALKING ROUND",0

; The frame: ESC Y to each corner, the edges printed between them.
FRAME:  DB ESC,59H,20H+BOXTOP,20H+BOXLEFT,12H
        DB 10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,13H
        DB ESC,59H,20H+BOXTOP+1,20H+BOXLEFT,11H,ESC,59H,20H+BOXTOP+1,20H+BOXLEFT+BOXW+1,11H
        DB ESC,59H,20H+BOXTOP+2,20H+BOXLEFT,11H,ESC,59H,20H+BOXTOP+2,20H+BOXLEFT+BOXW+1,11H
        DB ESC,59H,20H+BOXTOP+3,20H+BOXLEFT,11H,ESC,59H,20H+BOXTOP+3,20H+BOXLEFT+BOXW+1,11H
        DB ESC,59H,20H+BOXTOP+4,20H+BOXLEFT,11H,ESC,59H,20H+BOXTOP+4,20H+BOXLEFT+BOXW+1,11H
        DB ESC,59H,20H+BOXTOP+5,20H+BOXLEFT,11H,ESC,59H,20H+BOXTOP+5,20H+BOXLEFT+BOXW+1,11H
        DB ESC,59H,20H+BOXTOP+6,20H+BOXLEFT,11H,ESC,59H,20H+BOXTOP+6,20H+BOXLEFT+BOXW+1,11H
        DB ESC,59H,20H+BOXTOP+7,20H+BOXLEFT,11H,ESC,59H,20H+BOXTOP+7,20H+BOXLEFT+BOXW+1,11H
        DB ESC,59H,20H+BOXTOP+BOXH+1,20H+BOXLEFT,14H
        DB 10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,15H,0

STARAT: DB ESC,59H,20H+BOXTOP+1,20H+BOXLEFT+1,"*",08H,0
RUBOUT: DB " ",08H,0
STAR:   DB "*",08H,0
LAP:    DB 18H,BOXW-1,1AH,BOXH-1,08H,BOXW-1,19H,BOXH-1,0   ; the code, the steps

BELLS:  DB ESC,59H,20H+8,20H+2,"07  THE BELL",0
HOMES:  DB ESC,59H,20H+10,20H+2,"0C  HOME: THE TOP LEFT CORNER",0
HOMESTR:
        DB 0CH,"*",0
HOMEOFF:
        DB 0CH," ",0
GOON:   DB ESC,59H,20H+12,20H+2,"0D 0A  RETURN, LINE FEED: BELOW THE LAST"
        DB ESC,59H,20H+13,20H+2,"       ROW THE SCREEN SCROLLS UP"
        DB ESC,59H,20H+15,20H+2,"ANY KEY: SEE IT SCROLL",0
SCROLLS:
        DB ESC,59H,20H+24,20H+2,"SCROLLING...",0
LINETXT:
        DB 0DH,0AH,"  LINE ",0
LAST:   DB 0DH,0AH,0DH,0AH,"  1F CLEARS THE SCREEN - ANY KEY: CLEAR, BACK TO THE MONITOR",0

; y of the waves, 128 dots: 25.5 - 21 * sin(2 pi x / 64), two periods.
WAVE:   DB 26,23,21,19,17,16,14,12,11,9,8,7,6,5,5,5
        DB 4,5,5,5,6,7,8,9,11,12,14,16,17,19,21,23
        DB 25,28,30,32,34,35,37,39,40,42,43,44,45,46,46,46
        DB 46,46,46,46,45,44,43,42,40,39,37,35,34,32,30,28
        DB 26,23,21,19,17,16,14,12,11,9,8,7,6,5,5,5
        DB 4,5,5,5,6,7,8,9,11,12,14,16,17,19,21,23
        DB 25,28,30,32,34,35,37,39,40,42,43,44,45,46,46,46
        DB 46,46,46,46,45,44,43,42,40,39,37,35,34,32,30,28

WAVELY: DB 0,0                  ; the last y of each wave
VIS:    DW 0                    ; text row 0, column 0 (FINDSCR)
        DS 64
STACKTOP:

        .include rk86.inc
