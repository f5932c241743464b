; SNAKE: steer a snake round a walled field with the arrow keys; each star it
; eats makes it longer and quicker. Running into the wall or into itself ends
; the game. G 1000 starts it; Space plays, АР2 (End on the host) goes back to
; the monitor. Paced for the machine's 2 MHz: a move takes about 110 ms at
; first and 45 ms at the quickest.
;
; The field is drawn straight into screen memory (its line characters and
; arrows are control codes to F809h); text goes through the monitor. The
; screen itself is the map: a cell that is not a space or a star is deadly.
; The snake's cells, tail to head, are kept in a ring of screen addresses.

        ORG 1000H

RING    EQU 2000H               ; the snake, two bytes a cell, 2048 cells
RINGEND EQU 30H                 ; high byte of the address past the ring
FIELDR  EQU 1                   ; the wall's top row; it runs to row 24
BODY    EQU 7FH                 ; a solid block
STAR    EQU 2AH                 ; the food, *
SLOW    EQU 110                 ; keyboard passes a move at the start (~1 ms each)
FAST    EQU 45                  ; and at the quickest
FASTER  EQU 3                   ; passes fewer for each star
GROWBY  EQU 3                   ; cells a star adds
PASSDLY EQU 60                  ; delay of a pass beside reading the keys

START:  LXI SP,STACKTOP
        CALL FINDSCR
        LXI H,0
        SHLD BEST
        SHLD SCORE

; The title: the name in big blocks, how to play; the seed of the stars'
; places counts up until Space.
TITLE:  CALL FIELD
        CALL SHOWSC
        CALL BANNER
        LXI H,HOWTO
        CALL PRSTR
        CALL PARK
WAITGO: CALL KEYUP
WAITG1: LHLD SEED
        INX H
        SHLD SEED
        CALL KSCAN
        CPI 20H
        JZ GAME
        CPI K_AP2
        JZ BYE
        JMP WAITG1

GAME:   LHLD SEED               ; the generator must not start from 0
        MOV A,H
        ORA L
        JNZ GAME1
        INX H
        SHLD SEED
GAME1:  CALL FIELD
        LXI H,0
        SHLD SCORE
        CALL SHOWSC
        LXI H,12*256+20         ; three cells in row 12, heading right
        CALL CELL
        SHLD RING
        MVI M,BODY
        INX H
        SHLD RING+2
        MVI M,BODY
        INX H
        SHLD RING+4
        MVI M,1FH               ; ►
        LXI H,RING
        SHLD TAIL
        LXI H,RING+4
        SHLD HEAD
        XRA A
        STA DIR
        STA NEXTD
        STA GROW
        DCR A
        STA NEXT2
        MVI A,SLOW
        STA SPEED
        CALL FOOD
        CALL PARK

; One move: the way the keys chose, the cell ahead looked at, the tail cut
; unless the snake is growing.
MOVE:   CALL TICK
        LDA NEXTD
        STA DIR
        LDA NEXT2               ; a second turn waits its move
        CPI 0FFH
        JZ MOVE0
        STA NEXTD
        MVI A,0FFH
        STA NEXT2
MOVE0:
        CALL DIRENT
        MOV E,M                 ; DE = the step in screen memory
        INX H
        MOV D,M
        LHLD HEAD
        MOV A,M
        INX H
        MOV H,M
        MOV L,A
        DAD D                   ; HL = the cell ahead
        MOV A,M
        CPI STAR
        JZ EAT
        LDA GROW
        ORA A
        JZ MOVE1
        DCR A
        STA GROW
        JMP MOVE2
MOVE1:  PUSH H                  ; the tail moves first: the snake may follow it
        CALL CUTTAIL
        POP H
MOVE2:  MOV A,M
        CPI 20H
        JNZ DEAD
        CALL ADVANCE
        JMP MOVE

EAT:    CALL ADVANCE
        LDA GROW
        ADI GROWBY-1
        STA GROW
        LXI H,SCORE             ; one more, in BCD
        MOV A,M
        ADI 1
        DAA
        MOV M,A
        INX H
        MOV A,M
        ACI 0
        DAA
        MOV M,A
        LDA SPEED
        CPI FAST+FASTER
        JC EAT1
        SUI FASTER
        STA SPEED
EAT1:   CALL FOOD
        CALL SHOWSC
        JMP MOVE

; The end of a game: the best score kept, a word on the field, a moment for
; the fingers to leave the arrows, then Space plays again.
DEAD:   LHLD SCORE
        XCHG
        LHLD BEST
        MOV A,H                 ; BCD compares as binary
        CMP D
        JC DEAD1
        JNZ DEAD2
        MOV A,L
        CMP E
        JNC DEAD2
DEAD1:  XCHG
        SHLD BEST
DEAD2:  CALL SHOWSC
        LXI H,OVER
        CALL PRSTR
        CALL PARK
        MVI B,4
DEAD3:  MVI A,SLOW*2            ; about 0.9 s in all, keys or not
        STA SPEED
        PUSH B
        CALL PAUSE
        POP B
        DCR B
        JNZ DEAD3
        JMP WAITGO

; Back to the monitor on a clear screen.
BYE:    MVI C,CLS
        CALL PRINT
        JMP QUIT

; A move's time: SPEED passes, each looking at the keyboard. An arrow sets
; the next move's way, or the one after if a turn waits already (so that two
; quick turns make a U), unless it would turn the snake back on itself; АР2
; ends the program.
TICK:   LDA SPEED
        MOV B,A
TICK1:  CALL KSCAN
        CPI K_AP2
        JZ BYE
        CALL STEER
        MVI A,PASSDLY
TICK2:  DCR A
        JNZ TICK2
        DCR B
        JNZ TICK1
        RET

; The same time with the keys let be.
PAUSE:  LDA SPEED
        MOV B,A
PAUSE1: CALL KSCAN
        MVI A,PASSDLY
PAUSE2: DCR A
        JNZ PAUSE2
        DCR B
        JNZ PAUSE1
        RET

; Key A: an arrow becomes NEXTD, or NEXT2 behind a turn waiting in NEXTD; the
; way back is never taken. Keeps B.
STEER:  MVI C,0
        LXI H,DIRTAB+3
        MVI D,4
STEER1: CMP M
        JZ STEER2
        INX H
        INX H
        INX H
        INX H
        INR C
        DCR D
        JNZ STEER1
        RET
STEER2: LDA DIR
        MOV E,A
        LDA NEXTD
        CMP E
        JNZ STEER3
        XRA C
        CPI 2
        RZ
        MOV A,C
        STA NEXTD
        RET
STEER3: MOV E,A                 ; a turn waits: this one goes behind it
        LDA NEXT2
        INR A
        RNZ
        MOV A,C
        CMP E
        RZ
        XRA E
        CPI 2
        RZ
        MOV A,C
        STA NEXT2
        RET

; HL = the DIRTAB entry of DIR.
DIRENT: LDA DIR
        ADD A
        ADD A
        MOV E,A
        MVI D,0
        LXI H,DIRTAB
        DAD D
        RET

; The head onto cell HL: the old head becomes body, the new one points the
; way the snake goes.
ADVANCE:
        PUSH H
        CALL DIRENT
        INX H
        INX H
        MOV B,M                 ; the head's arrow
        LHLD HEAD
        PUSH H
        MOV A,M
        INX H
        MOV H,M
        MOV L,A
        MVI M,BODY
        POP H
        CALL STEP
        SHLD HEAD
        POP D
        MOV M,E
        INX H
        MOV M,D
        MOV A,B
        STAX D
        RET

; The tail's cell blanked and given up.
CUTTAIL:
        LHLD TAIL
        PUSH H
        MOV A,M
        INX H
        MOV H,M
        MOV L,A
        MVI M,20H
        POP H
        CALL STEP
        SHLD TAIL
        RET

; HL to the next cell of the ring, round from its end to its start.
STEP:   INX H
        INX H
        MOV A,H
        CPI RINGEND
        RNZ
        MVI H,RING/256
        RET

; A star on a free cell of the field, somewhere.
FOOD:   CALL RAND               ; row 2-23
        ANI 1FH
        CPI 22
        JNC FOOD
        ADI FIELDR+1
        PUSH PSW
FOOD1:  CALL RAND               ; column 1-62
        ANI 3FH
        CPI 62
        JNC FOOD1
        INR A
        MOV L,A
        POP PSW
        MOV H,A
        CALL CELL
        MOV A,M
        CPI 20H
        JNZ FOOD
        MVI M,STAR
        RET

; A = 8 new bits of a 16-bit shift register with feedback (taps B400h, all
; 65,535 states but 0).
RAND:   PUSH B
        LHLD SEED
        MVI B,8
RAND1:  MOV A,H
        ORA A
        RAR
        MOV H,A
        MOV A,L
        RAR
        MOV L,A
        JNC RAND2
        MOV A,H
        XRI 0B4H
        MOV H,A
RAND2:  DCR B
        JNZ RAND1
        SHLD SEED
        MOV A,L
        POP B
        RET

; A clear screen with the wall round rows 1-24 and the name above it.
FIELD:  MVI C,CLS
        CALL PRINT
        LXI H,FIELDR*256
        CALL CELL
        LXI D,1213H             ; ┌ ┐
        CALL HWALL
        LXI H,(FIELDR+1)*256
        CALL CELL
        MVI B,22
FIELD1: MVI M,11H               ; │ on both sides
        LXI D,63
        DAD D
        MVI M,11H
        LXI D,SCRROW-63
        DAD D
        DCR B
        JNZ FIELD1
        LXI D,1415H             ; └ ┘
        CALL HWALL
        LXI H,NAME
        JMP PRSTR

; A row of wall at HL: corner D, 62 of ─, corner E.
HWALL:  MOV M,D
        INX H
        MVI B,62
HWALL1: MVI M,10H
        INX H
        DCR B
        JNZ HWALL1
        MOV M,E
        RET

; The name in blocks on the title, from the rows of BIGNAME.
BANNER: LXI D,BIGNAME
        LXI H,4*256+17
BANNR1: LDAX D
        ORA A
        RZ
        PUSH H
        CALL CELL
BANNR2: LDAX D
        INX D
        ORA A
        JZ BANNR4
        CPI 23H                 ; # is a block
        JNZ BANNR3
        MVI M,BODY
BANNR3: INX H
        JMP BANNR2
BANNR4: POP H
        INR H
        JMP BANNR1

SHOWSC: LXI H,SCORETX
        CALL PRSTR
        LDA SCORE+1
        CALL PHEX
        LDA SCORE
        CALL PHEX
        LXI H,BESTTX
        CALL PRSTR
        LDA BEST+1
        CALL PHEX
        LDA BEST
        CALL PHEX
PARK:   LXI H,PARKTX            ; the cursor out of the way
        JMP PRSTR

; Each way: the step in screen memory, the head's arrow, the key.
DIRTAB: DW 1
        DB 1FH,K_RIGHT          ; ►
        DW SCRROW
        DB 1DH,K_DOWN           ; ▼
        DW 0FFFFH
        DB 1EH,K_LEFT           ; ◄
        DW 0FFB2H               ; -78
        DB 1CH,K_UP             ; ▲

NAME:   DB ESC,59H,20H+0,20H+0,"SNAKE",0
SCORETX:
        DB ESC,59H,20H+0,20H+38,"SCORE ",0
BESTTX: DB "   BEST ",0
PARKTX: DB ESC,59H,20H+0,20H+63,0
HOWTO:  DB ESC,59H,20H+12,20H+7,"ARROW KEYS STEER THE SNAKE. EACH STAR (*) IT EATS"
        DB ESC,59H,20H+13,20H+7,"MAKES IT LONGER AND QUICKER; THE WALL AND ITS OWN"
        DB ESC,59H,20H+14,20H+7,"TAIL ARE DEADLY."
        DB ESC,59H,20H+17,20H+7,"SPACE: PLAY"
        DB ESC,59H,20H+18,20H+7,61H,72H,"2 (END ON YOUR KEYBOARD): BACK TO THE MONITOR",0
OVER:   DB ESC,59H,20H+10,20H+21,12H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H
        DB 10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,13H
        DB ESC,59H,20H+11,20H+21,11H,"      GAME OVER     ",11H
        DB ESC,59H,20H+12,20H+21,11H,"                    ",11H
        DB ESC,59H,20H+13,20H+21,11H,"  SPACE: PLAY AGAIN ",11H
        DB ESC,59H,20H+14,20H+21,11H,"  ",61H,72H,"2: THE MONITOR  ",11H
        DB ESC,59H,20H+15,20H+21,14H,10H,10H,10H,10H,10H,10H,10H,10H,10H,10H
        DB 10H,10H,10H,10H,10H,10H,10H,10H,10H,10H,15H,0

BIGNAME:                        ; each row ends with 00h, the rows with another
        DB " #### #   #  ###  #   # #####",0
        DB "#     ##  # #   # #  #  #    ",0
        DB " ###  # # # ##### ###   #### ",0
        DB "    # #  ## #   # #  #  #    ",0
        DB "####  #   # #   # #   # #####",0
        DB 0

HEAD:   DW 0                    ; the ring's cell of the head
TAIL:   DW 0                    ; and of the tail
DIR:    DB 0                    ; the way it goes: 0 right, 1 down, 2 left, 3 up
NEXTD:  DB 0                    ; the way the keys chose for the next move
NEXT2:  DB 0                    ; and for the one after, FFh none
GROW:   DB 0                    ; moves left before the tail moves again
SPEED:  DB 0                    ; keyboard passes a move
SCORE:  DW 0                    ; stars eaten, BCD
BEST:   DW 0                    ; the best game's, BCD
SEED:   DW 1                    ; of RAND
VIS:    DW 0                    ; text row 0, column 0 (FINDSCR)
        DS 64
STACKTOP:

        .include rk86.inc
