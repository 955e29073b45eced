; SCREEN.COM: writes the characters of the text screen (80 x 25, page 0) to SCREEN.TXT,
; one row a line: what the sysop sees inside DOSBox at that moment.
        cpu 8086
        org 100h
rows    equ 25
columns equ 80

        mov ah, 3Ch                ; create SCREEN.TXT
        xor cx, cx
        mov dx, file_name
        int 21h
        jc failed
        mov bx, ax
        push ds
        mov ax, 0B800h
        mov ds, ax
        xor si, si
        mov di, rows_text          ; es is the program's segment
        mov dx, rows
.row:   mov cx, columns
.cell:  lodsw                      ; al: the character, ah: its colours
        stosb
        loop .cell
        mov ax, 0A0Dh
        stosw
        dec dx
        jnz .row
        pop ds
        mov ah, 40h
        mov cx, rows * (columns + 2)
        mov dx, rows_text
        int 21h
        mov ah, 3Eh
        int 21h
        mov ax, 4C00h
        int 21h
failed: mov ax, 4C01h
        int 21h

file_name db 'SCREEN.TXT', 0
rows_text:
