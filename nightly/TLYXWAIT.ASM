; TLYXWAIT.COM: waits until a file is gone, as long as the file shows that the host is at
; work on it, and at most a number of seconds.
;
;   TLYXWAIT TALLYX.REQ 7200 600
;
; The board's event batch writes its request file for the host and runs this to wait for
; the host to remove it; DOSBox's shell has no command that sleeps. While the host works it
; rewrites the file now and then: a change of its first bytes is progress. The wait ends
; when the file is gone, when it has not changed for the second number of seconds (600
; when it is left out: the host did not answer, or stopped), or after the first number of
; seconds however busy the host is (a ceiling, so that a long count cannot keep the board
; down for days).
;
; The file is looked at once a clock tick (18.2 a second): by its attributes, which a DOS
; emulator asks of the host's file system each time, not of a list of names it keeps, and
; by its first bytes, which it reads from the host each time the file is opened. Between
; ticks the processor halts, so the wait costs the host nothing.
;
; ERRORLEVEL 0: the file is gone. 1: it did not change for the stall time, or never changed
; before the ceiling. 2: the command line was not a name and one or two numbers of seconds
; from 1 to 65535. 3: the ceiling came while the file was changing.
;
; Built with nasm: nasm -f bin -o TLYXWAIT.COM TLYXWAIT.ASM

        cpu 8086
        org 100h

tail_length   equ 80h
tail          equ 81h
bios_data     equ 40h
bios_ticks    equ 6Ch
default_stall equ 600              ; seconds without a change, when not given
sample_room   equ 64               ; the first bytes of the file, compared look to look

start:
        cld
        mov si, tail
        mov cl, [tail_length]
        xor ch, ch
        add cx, si                 ; cx: the end of the command tail
        call skip_blanks
        mov di, file_name
.name:  cmp si, cx
        je usage
        lodsb
        cmp al, ' '
        je .named
        cmp al, 9
        je .named
        cmp al, 13
        je usage
        cmp di, file_name + name_room
        je usage
        stosb
        jmp .name
.named: cmp di, file_name
        je usage
        mov byte [di], 0
        call skip_blanks
        call read_seconds          ; the ceiling
        jc usage
        call ticks_of
        mov [ceiling_left], ax
        mov [ceiling_left + 2], dx
        call skip_blanks
        mov bx, default_stall
        call at_end
        je .stall
        call read_seconds
        jc usage
        call skip_blanks
        call at_end
        jne usage
.stall: call ticks_of
        mov [stall_ticks], ax
        mov [stall_ticks + 2], dx
        call restart_stall

        call sample                ; what the file holds before the wait
        jc gone
        call keep_sample
        call clock
        mov [last_tick], ax

watch:  mov ax, 4300h              ; the file's attributes: fails once it is gone
        mov dx, file_name
        int 21h
        jnc .read
        cmp ax, 2                  ; file not found
        je gone
        cmp ax, 3                  ; path not found
        je gone
.read:  call sample
        jc gone
        jz .due                    ; nothing could be read this time
        call same_sample
        je .due
        call keep_sample           ; a change: the host is at work
        mov byte [answered], 1
        call restart_stall
.due:   mov ax, [ceiling_left]
        or ax, [ceiling_left + 2]
        jz ceiling
        mov ax, [stall_left]
        or ax, [stall_left + 2]
        jz stalled
.tick:  sti
        hlt                        ; until the next interrupt, the clock's among them
        call clock
        cmp ax, [last_tick]
        je .tick
        mov [last_tick], ax
        sub word [ceiling_left], 1
        sbb word [ceiling_left + 2], 0
        sub word [stall_left], 1
        sbb word [stall_left + 2], 0
        jmp watch

ceiling:
        cmp byte [answered], 0
        je stalled
        mov ax, 4C03h
        int 21h

stalled:
        mov ax, 4C01h
        int 21h

gone:   mov ax, 4C00h
        int 21h

usage:  mov ah, 9
        mov dx, usage_text
        int 21h
        mov ax, 4C02h
        int 21h

skip_blanks:                       ; si up to cx: past blanks and tabs
        cmp si, cx
        je .done
        cmp byte [si], ' '
        je .next
        cmp byte [si], 9
        jne .done
.next:  inc si
        jmp skip_blanks
.done:  ret

at_end:                            ; ZF: si is at the end of the tail or its carriage return
        cmp si, cx
        je .done
        cmp byte [si], 13
.done:  ret

read_seconds:                      ; bx: the number at si, 1 to 65535; CF when it is none
        xor bx, bx
        xor di, di                 ; di: how many digits
.digit: call at_end
        je .read
        lodsb
        cmp al, ' '
        je .read
        cmp al, 9
        je .read
        sub al, '0'
        jb .bad
        cmp al, 9
        ja .bad
        mov dl, al
        xor dh, dh
        mov ax, 10
        push dx
        mul bx
        pop dx
        jc .bad
        add ax, dx
        jc .bad
        mov bx, ax
        inc di
        jmp .digit
.read:  or di, di
        jz .bad
        or bx, bx
        jz .bad
        clc
        ret
.bad:   stc
        ret

ticks_of:                          ; dx:ax: bx seconds in clock ticks, seconds x 18.2
        mov ax, 182
        mul bx                     ; dx:ax = seconds x 182, below 2^24
        push ax
        mov ax, dx
        xor dx, dx
        mov bx, 10
        div bx                     ; the high word / 10, its remainder in dx
        mov di, ax
        pop ax
        div bx                     ; (remainder:low word) / 10
        mov dx, di
        ret

restart_stall:
        mov ax, [stall_ticks]
        mov [stall_left], ax
        mov ax, [stall_ticks + 2]
        mov [stall_left + 2], ax
        ret

clock:                             ; ax: the BIOS tick count
        push es
        mov ax, bios_data
        mov es, ax
        mov ax, [es:bios_ticks]
        pop es
        ret

sample:                            ; the file's first bytes into now_bytes, their number in
                                   ; now_length; CF: the file is gone; ZF: nothing read
        mov ax, 3D00h
        mov dx, file_name
        int 21h
        jnc .open
        cmp ax, 2
        je .gone
        cmp ax, 3
        je .gone
        xor ax, ax                 ; not to be opened now: nothing read (ZF)
        ret
.gone:  stc
        ret
.open:  mov bx, ax
        mov ah, 3Fh
        mov cx, sample_room
        mov dx, now_bytes
        int 21h
        mov dx, 0
        jc .close                  ; a failed read counts as nothing read
        mov dx, ax
        mov [now_length], ax
.close: mov ah, 3Eh
        int 21h
        or dx, dx                  ; ZF when nothing was read
        clc
        ret

same_sample:                       ; ZF: now_bytes are the bytes kept
        mov ax, [now_length]
        cmp ax, [seen_length]
        jne .done
        mov cx, ax
        mov si, now_bytes
        mov di, seen_bytes
        repe cmpsb
.done:  ret

keep_sample:
        mov cx, [now_length]
        mov [seen_length], cx
        mov si, now_bytes
        mov di, seen_bytes
        rep movsb
        ret

usage_text  db 'Usage: TLYXWAIT FILE SECONDS [STALL]: waits until FILE is gone, at most', 13, 10
            db 'SECONDS, and at most STALL seconds (600) while FILE does not change;', 13, 10
            db 'each 1 to 65535.', 13, 10, '$'

name_room    equ 127
answered     db 0
ceiling_left dd 0
stall_left   dd 0
stall_ticks  dd 0
last_tick    dw 0
now_length   dw 0
seen_length  dw 0
file_name:                         ; name_room bytes and its end, past the program's end
now_bytes    equ file_name + name_room + 1
seen_bytes   equ now_bytes + sample_room
