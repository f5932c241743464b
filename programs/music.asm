; MUSIC: the Russian folk song "Korobeiniki" on the machine's speaker, with a
; keyboard on the screen that shows each note as it sounds. G 100 starts it; any
; key goes back to the monitor.
;
; The speaker hangs on the 8080's interrupt-enable line, so a tone is EI and DI
; in turn from a timed loop: at 2 MHz a period of T cycles sounds 2,000,000 / T Hz.
; TONE takes 15 * (B + C) + 143 cycles a period, B and C its two delays, which
; puts every note of the table within 5 cents of its pitch. An eighth lasts
; 0.2 s (a quarter note at 150 a minute).

        ORG 0100H

KEYROW  EQU 5                   ; top row of the keyboard picture
KEYCOL  EQU 9                   ; its left edge
WHITES  EQU 9                   ; white keys, G4 to A5, each 5 columns
OP_EI   EQU 0FBH
OP_DI   EQU 0F3H
K_REST  EQU 2                   ; the kind of a pitch entry that is silence

START:  LXI SP,STACKTOP
        CALL FINDSCR
        CALL DRAWKEYS
        LXI H,TITLE
        CALL PRSTR
SONG:   LXI H,TUNE
NOTE:   MOV A,M                 ; pitch, FFh at the end
        CPI 0FFH
        JZ SONG
        INX H
        MOV B,M                 ; length in eighths
        INX H
        PUSH H
        CALL PLAY
        POP H
        JMP NOTE

; Plays pitch A for B eighths: the tone, then an eighth of an eighth of silence
; so that repeated notes stay apart. Its key shows pressed meanwhile.
PLAY:   PUSH B
        MOV L,A                 ; HL = the pitch's entry, 10 bytes each
        MVI H,0
        DAD H
        MOV D,H
        MOV E,L
        DAD H
        DAD H
        DAD D
        LXI D,PITCHES
        DAD D
        SHLD ENTRY
        INX H
        INX H
        MOV E,M                 ; periods in an eighth
        MVI D,0
        POP B
        LXI H,0
PLAY1:  DAD D
        DCR B
        JNZ PLAY1
        MOV A,E                 ; DE = the gap, an eighth of an eighth
        RRC
        RRC
        RRC
        ANI 1FH
        MOV E,A
        MOV A,L                 ; HL = the tone, the rest
        SUB E
        MOV L,A
        MOV A,H
        SBI 0
        MOV H,A
        PUSH D
        PUSH H
        LHLD ENTRY              ; the note's name, straight into the screen
        LXI D,5                 ; (printing it would hold up the beat)
        DAD D
        XCHG
        LXI H,(KEYROW+11)*256+KEYCOL+5
        CALL CELL
        MVI B,4
PLAY3:  LDAX D
        MOV M,A
        INX D
        INX H
        DCR B
        JNZ PLAY3
        LHLD ENTRY
        MVI A,1
        CALL MARK
        LHLD ENTRY
        MOV B,M
        INX H
        MOV C,M
        INX H
        INX H
        MOV A,M                 ; a rest is silent throughout
        CPI K_REST
        MVI A,OP_EI
        JNZ PLAY2
        MVI A,OP_DI
PLAY2:  STA TONEOP
        POP H
        CALL TONE
        MVI A,OP_DI
        STA TONEOP
        POP H
        CALL TONE
        LHLD ENTRY
        XRA A
        JMP MARK

; HL periods of B then C delays; TONEOP holds EI for a tone, DI for silence.
; A key down ends the program, the speaker quiet; the look at the keyboard
; every period is part of the period.
TONE:
TONEOP: EI
        MOV A,B
TONE1:  DCR A
        JNZ TONE1
        DI
        CALL KSTAT
        ORA A
        JNZ QUIT
        MOV A,C
TONE2:  DCR A
        JNZ TONE2
        DCX H
        MOV A,H
        ORA L
        JNZ TONE
        RET

; Shows the key of the pitch entry at HL pressed (A = 1) or let go (A = 0): the
; lower part of a white key solid, a black key half-toned.
MARK:   MOV B,A
        INX H
        INX H
        INX H
        MOV A,M                 ; kind: 0 white, 1 black, 2 a rest
        INX H
        MOV L,M                 ; column
        CPI K_REST
        RZ
        ORA A
        JNZ MARKB
        MVI H,KEYROW+6
        LXI D,0204H
        MVI A,20H
        DCR B
        JNZ BOX
        MVI A,7FH
        JMP BOX
MARKB:  MVI H,KEYROW+1
        LXI D,0403H
        MVI A,7FH
        DCR B
        JNZ BOX
        MVI A,1BH               ; half-tone
        JMP BOX

; Fills D rows of E cells from text row H, column L with A, straight into
; screen memory (the monitor would take some of these codes for control codes).
BOX:    PUSH B
        MOV B,A
BOX1:   PUSH H
        CALL CELL
        MOV C,E
BOX2:   MOV M,B
        INX H
        DCR C
        JNZ BOX2
        POP H
        INR H
        DCR D
        JNZ BOX1
        POP B
        RET

; The keyboard: a frame of line characters, nine white keys, six black ones.
DRAWKEYS:
        MVI H,KEYROW
        LXI D,1218H             ; corner and joint of the top: ┌ ┬
        MVI C,13H               ; ┐
        CALL FRAME
        MVI H,KEYROW+8
        LXI D,1419H             ; └ ┴
        MVI C,15H               ; ┘
        CALL FRAME
        MVI H,KEYROW+1
DRAWK1: MVI L,KEYCOL
        PUSH H
        CALL CELL
        LXI D,5
        MVI B,WHITES+1
DRAWK2: MVI M,11H               ; │
        DAD D
        DCR B
        JNZ DRAWK2
        POP H
        INR H
        MOV A,H
        CPI KEYROW+8
        JNZ DRAWK1
        LXI H,BLACKS
DRAWK3: MOV A,M
        ORA A
        RZ
        INX H
        PUSH H
        MOV L,A
        MVI H,KEYROW+1
        LXI D,0403H
        MVI A,7FH
        CALL BOX
        POP H
        JMP DRAWK3

; Row H of the keyboard's frame: D its left corner, E the joints, C its right.
FRAME:  MVI L,KEYCOL
        CALL CELL
        MOV M,D
        MVI B,WHITES
FRAME1: MVI A,4
FRAME2: INX H
        MVI M,10H               ; ─
        DCR A
        JNZ FRAME2
        INX H
        MOV M,E
        DCR B
        JNZ FRAME1
        MOV M,C
        RET

BLACKS: DB 13,18,28,33,43,48,0  ; left columns of the black keys

TITLE:  DB ESC,59H,20H+1,20H+KEYCOL,"KOROBEINIKI, A RUSSIAN FOLK SONG"
        DB ESC,59H,20H+3,20H+KEYCOL,"ON THE SPEAKER: EI AND DI FROM A TIMED LOOP"
        DB ESC,59H,20H+KEYROW+9,20H+KEYCOL+2
        DB "G    A    B    C    D    E    F    G    A"
        DB ESC,59H,20H+KEYROW+11,20H+KEYCOL,"NOTE"
        DB ESC,59H,20H+22,20H+KEYCOL,"ANY KEY: BACK TO THE MONITOR",0

; A pitch: the two delays, periods in an eighth, the kind of key (0 white,
; 1 black, 2 none), the key's left column, the name.
PITCHES:
        DB 151,142,88,K_REST,0,"    ",0 ; a rest: silence as long as A4
        DB 160,152,83,1,13,"G#4 ",0 ;  415.30 Hz, 4823 cycles, -2.6 cents
        DB 151,142,88,0,15,"A4  ",0 ;  440.00 Hz, 4538 cycles, +2.8 cents
        DB 134,126,99,0,20,"B4  ",0 ;  493.88 Hz, 4043 cycles, +2.8 cents
        DB 127,118,105,0,25,"C5  ",0 ;  523.25 Hz, 3818 cycles, +1.9 cents
        DB 113,104,117,0,30,"D5  ",0 ;  587.33 Hz, 3398 cycles, +3.7 cents
        DB 101,92,132,0,35,"E5  ",0 ;  659.26 Hz, 3038 cycles, -2.4 cents
        DB 95,86,140,0,40,"F5  ",0 ;  698.46 Hz, 2858 cycles, +3.3 cents
        DB 85,76,157,0,45,"G5  ",0 ;  783.99 Hz, 2558 cycles, -4.7 cents
        DB 80,71,166,1,48,"G#5 ",0 ;  830.61 Hz, 2408 cycles, -0.1 cents
        DB 75,67,176,0,50,"A5  ",0 ;  880.00 Hz, 2273 cycles, -0.2 cents

R       EQU 0                   ; the pitches by name
GS4     EQU 1
A4      EQU 2
B4      EQU 3
C5      EQU 4
D5      EQU 5
E5      EQU 6
F5      EQU 7
G5      EQU 8
GS5     EQU 9
A5      EQU 10

; The song: pitch and eighths, a bar to a line; the first part twice, then the
; second, and round again.
TUNE:   DB E5,2,B4,1,C5,1,D5,2,C5,1,B4,1
        DB A4,2,A4,1,C5,1,E5,2,D5,1,C5,1
        DB B4,3,C5,1,D5,2,E5,2
        DB C5,2,A4,2,A4,2,R,2
        DB R,1,D5,2,F5,1,A5,2,G5,1,F5,1
        DB E5,3,C5,1,E5,2,D5,1,C5,1
        DB B4,2,B4,1,C5,1,D5,2,E5,2
        DB C5,2,A4,2,A4,2,R,2
        DB E5,2,B4,1,C5,1,D5,2,C5,1,B4,1
        DB A4,2,A4,1,C5,1,E5,2,D5,1,C5,1
        DB B4,3,C5,1,D5,2,E5,2
        DB C5,2,A4,2,A4,2,R,2
        DB R,1,D5,2,F5,1,A5,2,G5,1,F5,1
        DB E5,3,C5,1,E5,2,D5,1,C5,1
        DB B4,2,B4,1,C5,1,D5,2,E5,2
        DB C5,2,A4,2,A4,2,R,2
        DB E5,4,C5,4
        DB D5,4,B4,4
        DB C5,4,A4,4
        DB GS4,4,B4,2,R,2
        DB E5,4,C5,4
        DB D5,4,B4,4
        DB C5,2,E5,2,A5,4
        DB GS5,6,R,2
        DB 0FFH

ENTRY:  DW 0                    ; the pitch entry playing
VIS:    DW 0                    ; text row 0, column 0 (FINDSCR)
        DS 64
STACKTOP:

        .include rk86.inc
